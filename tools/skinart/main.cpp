// cadenzo-skinart: one rendered PNG to a skin picture's bitmap files.
//   cadenzo-skinart PNG BASE
// writes BASE.bmp and, when the picture has clear parts, BASE_1.bmp or BASE_8.bmp.
// The build calls it for each SVG rendered at scale 1 (BASE = art/name) and at
// scale 2 (BASE = art/name_x2).
#include <cstdio>

#include "tools/skinart/skin_bitmap_set.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: cadenzo-skinart PNG BASE\n", stderr);
    return 2;
  }
  std::string error;
  const auto image = cadenzo::skinart::read_png_rgba(argv[1], error);
  if (!image) {
    std::fprintf(stderr, "cadenzo-skinart: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!cadenzo::skinart::write_bitmap_set(*image, argv[2], error)) {
    std::fprintf(stderr, "cadenzo-skinart: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
