/*
 * Turns bitmaps into PNG files and back with libpng. write_png clips the requested area to the
 * bitmap, then encode builds the whole file in memory through libpng's write callbacks. Only a
 * complete encoding reaches replace_file, so a failed encode leaves any old file untouched.
 * read_png uses libpng's simplified png_image API, asking for BGRA bytes and repacking each pixel
 * with rgb().
 */
#include "platform/gfx/png_writer.h"

#include <png.h>

#include <string>
#include <vector>

#include "platform/system/replace_file.h"

namespace cadenzo::platform {

namespace {

// The io pointer is the std::string given to png_set_write_fn, so each chunk libpng emits is
// appended to it in order.
void append_to(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void nothing_to_flush(png_structp) {}

// The PNG file's bytes for `area` of the bitmap; nothing when libpng fails.
std::optional<std::string> encode(const Bitmap& bitmap, const Rect& area) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return std::nullopt;
  }
  std::string bytes;
  // One packed RGB row at three bytes a pixel, reused for every row: a 100-pixel-wide area needs
  // 300 bytes.
  std::vector<png_byte> line(static_cast<std::size_t>(area.width()) * 3);
  // libpng reports errors by jumping back here; nothing above holds resources it skips.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return std::nullopt;
  }
  png_set_write_fn(png, &bytes, append_to, nothing_to_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(area.width()), static_cast<png_uint_32>(area.height()), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  // Each row reads area.width() colours starting at column area.left and splits them into byte
  // channels.
  for (int y = area.top; y < area.bottom; ++y) {
    const Color* src = bitmap.row(y) + area.left;
    for (int x = 0; x < area.width(); ++x) {
      line[3 * x] = static_cast<png_byte>(red_of(src[x]));
      line[3 * x + 1] = static_cast<png_byte>(green_of(src[x]));
      line[3 * x + 2] = static_cast<png_byte>(blue_of(src[x]));
    }
    png_write_row(png, line.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return bytes;
}

}  // namespace

bool write_png(const Bitmap& bitmap, const std::filesystem::path& path, std::optional<Rect> area) {
  // An area partly outside the bitmap is cut down to the overlap; without an area the whole bitmap
  // is written.
  const Rect part = area ? intersect(*area, bitmap.bounds()) : bitmap.bounds();
  // No pixels in common gives false without touching the file.
  if (part.empty()) return false;
  const auto bytes = encode(bitmap, part);
  return bytes && replace_file(path, *bytes, {.temporary_suffix = ".part"});
}

std::optional<Bitmap> read_png(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  // Set after the header is read and before finishing, so libpng converts whatever the file holds
  // to four bytes a pixel, blue first.
  image.format = PNG_FORMAT_BGRA;
  // Sides of zero or above Bitmap::max_side are refused before any buffer is sized from them.
  if (image.width == 0 || image.height == 0 || image.width > Bitmap::max_side || image.height > Bitmap::max_side) {
    png_image_free(&image);
    return std::nullopt;
  }
  Bitmap out(static_cast<int>(image.width), static_cast<int>(image.height));
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
  // A row stride of 0 asks for tightly packed rows of width times 4 bytes, which the indexing
  // below relies on.
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  for (int y = 0; y < out.height(); ++y) {
    for (int x = 0; x < out.width(); ++x) {
      const std::uint8_t* p = bytes.data() + (static_cast<std::size_t>(y) * out.width() + x) * 4;
      // In BGRA order p[2], p[1] and p[0] are red, green and blue; alpha in p[3] is dropped.
      out.set_pixel(x, y, rgb(p[2], p[1], p[0]));
    }
  }
  return out;
}

}  // namespace cadenzo::platform
