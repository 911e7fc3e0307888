// Writes the bitmaps of the forms test skin into the folder given (below "art/"):
//   looks    80x16: five 16x16 looks side by side, normal (blue), pressed (red),
//            highlighted (green), focus (yellow), disabled (grey); its 1-bit mask
//            makes each look's 2x2 corners transparent
//   bar      48x8: the empty bar (dark), the filled part (green), the thumb (white)
//   plain    32x8: four 8x8 fills: form background, panel, template, other
//   photo    200x200 in one colour
#include <cstdio>
#include <filesystem>

#include "support/bmp_writer.h"

using namespace cadenzo::testing_support;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_forms_art FOLDER\n");
    return 2;
  }
  const std::filesystem::path art = std::filesystem::path(argv[1]) / "art";
  std::filesystem::create_directories(art);
  static constexpr std::uint32_t looks[] = {0x3050A0, 0xA05030, 0x30A050, 0xE0E000, 0x808080};
  auto corner = [](int x, int y) {
    const int cx = x % 16, cy = y % 16;
    return (cx < 2 || cx >= 14) && (cy < 2 || cy >= 14);
  };
  bool ok =
      write_bmp24(art / "looks.bmp", 80, 16, [&](int x, int y) { return corner(x, y) ? 0xFFFFFFu : looks[x / 16]; });
  ok &= write_bmp1(art / "looks_1.bmp", 80, 16, [&](int x, int y) { return corner(x, y) ? 0 : 1; });
  static constexpr std::uint32_t bar[] = {0x202020, 0x00C000, 0xFFFFFF};
  ok &= write_bmp24(art / "bar.bmp", 48, 8, [&](int x, int) { return bar[x / 16]; });
  static constexpr std::uint32_t plain[] = {0x102030, 0x404040, 0x606060, 0x909090};
  ok &= write_bmp24(art / "plain.bmp", 32, 8, [&](int x, int) { return plain[x / 8]; });
  ok &= write_bmp24(art / "photo.bmp", 200, 200, [](int, int) { return 0xC08040u; });
  return ok ? 0 : 1;
}
