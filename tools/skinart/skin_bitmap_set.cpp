/*
 * Chooses a mask kind from an image's alpha and writes the colour bitmap plus at most one mask
 * file; the chosen kind decides both which stale mask files are deleted and which mask is written.
 */
#include "tools/skinart/skin_bitmap_set.h"

#include "platform/gfx/bmp_writer.h"

namespace cadenzo::skinart {

MaskKind mask_kind_for(const RgbaImage& image) {
  MaskKind kind = MaskKind::none;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint8_t a = image.alpha(x, y);
      if (a == 255) continue;
      // Any partial alpha decides at once: alphas {255, 0} give one_bit, {255, 0, 128} give alpha,
      // all 255 give none.
      if (a != 0) return MaskKind::alpha;
      kind = MaskKind::one_bit;
    }
  }
  return kind;
}

bool write_bitmap_set(const RgbaImage& image, const std::filesystem::path& base, std::string& error) {
  const std::string stem = base.string();
  const auto colour = stem + ".bmp", one_bit = stem + "_1.bmp", alpha = stem + "_8.bmp";
  const MaskKind kind = mask_kind_for(image);
  std::error_code ignored;
  // Removal errors are ignored, since the file is usually just absent.
  if (kind != MaskKind::one_bit) std::filesystem::remove(one_bit, ignored);
  if (kind != MaskKind::alpha) std::filesystem::remove(alpha, ignored);

  const auto fail = [&](const std::string& file) {
    error = "cannot write " + file;
    return false;
  };
  // Only fully clear pixels turn white; partly clear ones keep their colour.
  if (!platform::write_bmp24(colour, image.width, image.height, [&](int x, int y) -> std::uint32_t {
        return image.alpha(x, y) == 0 ? 0xFFFFFF : image.rgb(x, y);
      })) {
    return fail(colour);
  }
  if (kind == MaskKind::one_bit &&
      !platform::write_bmp1(one_bit, image.width, image.height, [&](int x, int y) { return image.alpha(x, y); })) {
    return fail(one_bit);
  }
  if (kind == MaskKind::alpha &&
      !platform::write_bmp8_grey(alpha, image.width, image.height, [&](int x, int y) { return image.alpha(x, y); })) {
    return fail(alpha);
  }
  return true;
}

}  // namespace cadenzo::skinart
