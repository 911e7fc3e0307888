#pragma once
// BMP files to bitmaps: 1, 4 and 8 bits with a palette (RLE4 and RLE8 too), 16 and
// 32 bits with or without bit-field masks, 24 bits; bottom-up and top-down. Files are
// untrusted: every size, offset and count is checked, and a file that does not add up
// is rejected (nullopt) rather than read out of bounds. Safe from any thread.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gfx/bitmap.h"

namespace cadenzo::platform {

// The largest bitmap a file may describe, per axis.
inline constexpr int bmp_max_side = 10000;

std::optional<Bitmap> decode_bmp(std::span<const std::uint8_t> file, std::string* error = nullptr);

// A transparency mask: one opacity per pixel, 0 transparent .. 255 opaque.
struct AlphaMask {
  int width = 0, height = 0;
  std::vector<std::uint8_t> values;  // rows top to bottom
  std::uint8_t at(int x, int y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};

// A mask file (1-bit: white opaque, black transparent; 8-bit: the grey level is the
// opacity) as opacities; any other depth is read by its grey level as well.
std::optional<AlphaMask> decode_bmp_mask(std::span<const std::uint8_t> file, std::string* error = nullptr);

// Reads and decodes a file; nullopt when it cannot be read or decoded.
std::optional<Bitmap> load_bmp_file(const std::filesystem::path& path, std::string* error = nullptr);
std::optional<AlphaMask> load_bmp_mask_file(const std::filesystem::path& path, std::string* error = nullptr);

// The mask as a bitmap (white opaque, black transparent) for raster operations.
Bitmap mask_to_bitmap(const AlphaMask& mask);

}  // namespace cadenzo::platform
