/*
 * Builds an uncompressed BMP in memory and writes it in one go. The three public writers each pass
 * the shared writer a bit depth, a palette and a per-pixel callback. The shared writer lays out
 * the 14-byte file header, the 40-byte info header, the palette and the padded rows.
 */
#include "platform/gfx/bmp_writer.h"

#include <fstream>
#include <vector>

namespace cadenzo::platform {

namespace {

// Little-endian, as BMP fields are stored; put32 writes the low half first.
void put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

bool write(const std::filesystem::path& file, int width, int height, int bits,
           const std::vector<std::uint32_t>& palette, const std::function<std::uint32_t(int, int)>& value) {
  // Rows are padded to a multiple of 4 bytes: 10 pixels at 1 bit give (10 + 31) / 32 * 4 = 4
  // bytes, and 3 pixels at 24 bits give 12 bytes, of which 9 are used.
  const int stride = ((width * bits + 31) / 32) * 4;
  // Pixel data starts after both headers and 4 bytes per palette entry.
  const std::uint32_t header = 14 + 40 + 4 * static_cast<std::uint32_t>(palette.size());
  std::vector<std::uint8_t> b;
  b.push_back('B');
  b.push_back('M');
  put32(b, header + static_cast<std::uint32_t>(stride * height));
  put32(b, 0);
  put32(b, header);
  put32(b, 40);
  put32(b, static_cast<std::uint32_t>(width));
  // A positive height marks the rows as stored bottom-up.
  put32(b, static_cast<std::uint32_t>(height));
  put16(b, 1);
  put16(b, static_cast<std::uint32_t>(bits));
  put32(b, 0);  // no compression
  put32(b, static_cast<std::uint32_t>(stride * height));
  // Horizontal and vertical resolution in pixels per metre.
  put32(b, 2835);
  put32(b, 2835);
  put32(b, static_cast<std::uint32_t>(palette.size()));
  put32(b, 0);
  // An entry 0x00RRGGBB written little-endian comes out as blue, green, red, 0, the order a BMP
  // palette uses.
  for (auto c : palette) put32(b, c);
  // The last image row goes first, matching the positive height; each row starts zeroed, so
  // padding and unset 1-bit pixels are 0.
  for (int y = height - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(static_cast<size_t>(stride), 0);
    for (int x = 0; x < width; ++x) {
      const std::uint32_t v = value(x, y);
      if (bits == 24) {
        row[3 * x] = v & 0xFF;
        row[3 * x + 1] = (v >> 8) & 0xFF;
        row[3 * x + 2] = (v >> 16) & 0xFF;
      } else if (bits == 8) {
        row[x] = static_cast<std::uint8_t>(v);
      } else if (v) {
        // Bits are packed most significant first: x = 0 is bit 0x80 of byte 0, and x = 9 is 0x40
        // of byte 1.
        row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    b.insert(b.end(), row.begin(), row.end());
  }
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return static_cast<bool>(out);
}

}  // namespace

bool write_bmp24(const std::filesystem::path& file, int width, int height, const PixelColor& color) {
  return write(file, width, height, 24, {}, [&](int x, int y) { return color(x, y); });
}

bool write_bmp8_grey(const std::filesystem::path& file, int width, int height, const PixelGrey& grey) {
  std::vector<std::uint32_t> palette;
  // Grey i has i in each of red, green and blue, so an 8-bit value indexes its own grey.
  for (std::uint32_t i = 0; i < 256; ++i) palette.push_back(i * 0x010101);
  return write(file, width, height, 8, palette, [&](int x, int y) { return grey(x, y); });
}

bool write_bmp1(const std::filesystem::path& file, int width, int height, const PixelGrey& grey) {
  // Index 0 is black and 1 is white.
  return write(file, width, height, 1, {0x000000, 0xFFFFFF}, [&](int x, int y) { return grey(x, y) ? 1u : 0u; });
}

}  // namespace cadenzo::platform
