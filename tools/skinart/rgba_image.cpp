/*
 * Reads a PNG through libpng's simplified interface into 8-bit RGBA: the header is read first to
 * size the buffer, then the pixels are decoded into it.
 */
#include "tools/skinart/rgba_image.h"

#include <png.h>

#include <cstring>

namespace cadenzo::skinart {

std::optional<RgbaImage> read_png_rgba(const std::filesystem::path& file, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    error = image.message;
    return std::nullopt;
  }
  // Set between the two reads, so libpng converts palette, grey or 16-bit files into RGBA.
  image.format = PNG_FORMAT_RGBA;
  RgbaImage out;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.pixels.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, matching RgbaImage's indexing.
  if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return std::nullopt;
  }
  return out;
}

}  // namespace cadenzo::skinart
