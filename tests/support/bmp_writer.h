#pragma once
// Writes small BMP files for tests and generated art: 24-bit colour, 8-bit grey
// (palette of greys) and 1-bit (black and white), bottom-up as most files are.
#include <cstdint>
#include <filesystem>
#include <functional>

namespace cadenzo::testing_support {

using PixelColor = std::function<std::uint32_t(int x, int y)>;  // 0x00RRGGBB
using PixelGrey = std::function<std::uint8_t(int x, int y)>;

bool write_bmp24(const std::filesystem::path& file, int width, int height, const PixelColor& color);
bool write_bmp8_grey(const std::filesystem::path& file, int width, int height, const PixelGrey& grey);
// Non-zero `grey` is white.
bool write_bmp1(const std::filesystem::path& file, int width, int height, const PixelGrey& grey);

}  // namespace cadenzo::testing_support
