// Writes the bitmaps the test skin names, into the folder given.
//   button   16x16: red corners, green edges, blue centre; its 1-bit mask makes the
//            top-left pixel transparent (the colour is white there, as masks want)
//   glow     8x8 green with an 8-bit mask of opacity 128
//   both     4x4 with a 1-bit mask (all opaque) and an 8-bit mask (all clear)
//   background 10x10 grey, with a pre-scaled 20x20 "_x2" set in dark grey
#include <cstdio>
#include <filesystem>

#include "support/bmp_writer.h"

using namespace cadenzo::testing_support;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_test_art FOLDER\n");
    return 2;
  }
  const std::filesystem::path art = std::filesystem::path(argv[1]) / "art";
  auto zone = [](int v) { return v < 4 ? 0 : (v < 12 ? 1 : 2); };
  bool ok = write_bmp24(art / "button.bmp", 16, 16, [&](int x, int y) -> std::uint32_t {
    if (x == 0 && y == 0) return 0xFFFFFF;
    const bool edge_x = zone(x) != 1, edge_y = zone(y) != 1;
    if (edge_x && edge_y) return 0xFF0000;
    if (edge_x || edge_y) return 0x00FF00;
    return 0x0000FF;
  });
  ok &= write_bmp1(art / "button_1.bmp", 16, 16, [](int x, int y) { return (x == 0 && y == 0) ? 0 : 1; });
  ok &= write_bmp24(art / "glow.bmp", 8, 8, [](int, int) { return 0x00FF00u; });
  ok &= write_bmp8_grey(art / "glow_8.bmp", 8, 8, [](int, int) { return 128; });
  ok &= write_bmp24(art / "both.bmp", 4, 4, [](int, int) { return 0xFF00FFu; });
  ok &= write_bmp1(art / "both_1.bmp", 4, 4, [](int, int) { return 1; });
  ok &= write_bmp8_grey(art / "both_8.bmp", 4, 4, [](int, int) { return 0; });
  ok &= write_bmp24(art / "background.bmp", 10, 10, [](int, int) { return 0x808080u; });
  ok &= write_bmp24(art / "background_x2.bmp", 20, 20, [](int, int) { return 0x404040u; });
  return ok ? 0 : 1;
}
