/*
 * Loads and shares bitmap sets. acquire looks up the cache by scale and path and, on a miss, tries
 * the pre-scaled set, then the plain set scaled by the factor. load_set reads the colour file and
 * one of the two masks, dropping a mask whose size differs. scale_by stretches the picture and
 * 1-bit mask through drawing contexts and repeats the 8-bit values. The destructor takes the entry
 * out of the cache.
 */
#include "skin/bitmap_rep.h"

#include <vector>

#include "base/file_stream.h"
#include "base/log.h"
#include "platform/gfx/drawing_context.h"
#include "skin/shared_cache.h"

namespace cadenzo {

namespace {

using BitmapKey = std::pair<int, WString>;  // scale first, then path

SharedCache<BitmapKey, BitmapRep>& bitmap_cache() {
  static SharedCache<BitmapKey, BitmapRep> entries;
  return entries;
}

// The whole file through the file layer, in blocks of 4096 bytes.
std::optional<std::vector<std::uint8_t>> read_file(WStringView path) {
  FileStream stream(path, FileStream::read_mode);
  if (!stream.is_open()) return std::nullopt;
  std::vector<std::uint8_t> bytes;
  std::uint8_t block[4096];
  // The loop stops on the first read shorter than a block, so a file whose size is a multiple of
  // 4096 needs one more, short read.
  for (;;) {
    const std::uint32_t n = stream.read(block, sizeof block);
    bytes.insert(bytes.end(), block, block + n);
    if (n < sizeof block) break;
  }
  return bytes;
}

platform::AlphaMask scaled_mask(const platform::AlphaMask& mask, int factor) {
  platform::AlphaMask out;
  out.width = mask.width * factor;
  out.height = mask.height * factor;
  out.values.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x)
      out.values[static_cast<std::size_t>(y) * out.width + x] = mask.at(x / factor, y / factor);
  }
  return out;
}

}  // namespace

std::shared_ptr<BitmapRep> BitmapRep::acquire(WStringView path, int scale) {
  return bitmap_cache().acquire({scale, WString(path)}, [&] {
    std::shared_ptr<BitmapRep> rep(new BitmapRep(WString(path), scale));
    // The pre-scaled set is tried only away from scale 1; without it the plain set is loaded and
    // scaled. An entry whose plain set also fails is returned all the same, unloaded.
    if (scale != 1 && rep->load_set(WString(path) + u"_x" + render_int64(scale))) {
      // a pre-scaled set: used as it is
    } else if (rep->load_set(path) && scale != 1) {
      rep->scale_by(scale);
    }
    return rep;
  });
}

std::size_t BitmapRep::cached_count() { return bitmap_cache().alive_count(); }

// The key is rebuilt from the stored scale and path, the same pair acquire used.
BitmapRep::~BitmapRep() { bitmap_cache().forget({scale_, path_}); }

bool BitmapRep::load_set(WStringView base) {
  const WString stem(base);
  auto file = read_file(stem + u".bmp");
  std::optional<platform::Bitmap> color = file ? platform::decode_bmp(*file) : std::nullopt;
  if (!color) return false;
  color_ = std::make_shared<platform::Bitmap>(std::move(*color));
  // Masks of an earlier load are dropped, so the masks kept always belong to this colour bitmap.
  mask_.reset();
  alpha_.reset();
  if (auto one_bit = read_file(stem + u"_1.bmp")) {
    if (auto mask = platform::decode_bmp_mask(*one_bit)) {
      mask_ = std::make_shared<platform::Bitmap>(platform::mask_to_bitmap(*mask));
    }
  }
  // The 8-bit mask is read only when no 1-bit mask decoded.
  if (!mask_) {
    if (auto eight_bit = read_file(stem + u"_8.bmp")) alpha_ = platform::decode_bmp_mask(*eight_bit);
  }
  // A mask of another size than its picture would be read past its end: ignore it.
  if (mask_ && mask_->size() != color_->size()) mask_.reset();
  if (alpha_ && (alpha_->width != color_->width() || alpha_->height != color_->height())) alpha_.reset();
  return true;
}

void BitmapRep::scale_by(int factor) {
  get_log() << "bmp: Width=" << color_->width() << " Height=" << color_->height() << " bmBitsPixel=" << 32
            << " bmPlanes=" << 1 << "\n";
  auto stretch = [factor](const platform::BitmapPtr& original) -> platform::BitmapPtr {
    auto scaled = platform::make_bitmap(original->width() * factor, original->height() * factor);
    if (scaled->empty()) return nullptr;
    platform::DrawingContext from, to;
    if (!from.select_bitmap(original) || !to.select_bitmap(scaled)) return nullptr;
    to.stretch_blt(scaled->bounds(), from, original->bounds());
    return scaled;
  };
  platform::BitmapPtr color = stretch(color_);
  platform::BitmapPtr mask;
  // Either kind of mask is scaled with the picture, and says so.
  if (mask_ || alpha_) get_log() << "bitmap_info_a: bmBitsPixel=" << 32 << " bmPlanes=" << 1 << "\n";
  if (mask_) mask = stretch(mask_);
  // If the picture, or an existing 1-bit mask, cannot be stretched, everything is dropped and
  // loaded() turns false.
  if (!color || (mask_ && !mask)) {
    color_.reset();
    mask_.reset();
    alpha_.reset();
    return;
  }
  color_ = std::move(color);
  mask_ = std::move(mask);
  // The 8-bit mask is no bitmap, so it is enlarged by repeating values rather than stretched.
  if (alpha_) alpha_ = scaled_mask(*alpha_, factor);
}

bool BitmapRep::transparent_at(int x, int y) const {
  if (!color_ || x < 0 || y < 0 || x >= width() || y >= height()) return false;
  // Black in the 1-bit mask means transparent; only the three colour bytes are tested.
  if (mask_) return (mask_->pixel(x, y) & 0xFFFFFF) == 0;
  if (alpha_) return alpha_->at(x, y) == 0;
  return false;
}

}  // namespace cadenzo
