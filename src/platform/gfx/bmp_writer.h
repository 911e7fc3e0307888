#pragma once
// Writes BMP files: 24-bit colour, 8-bit grey (a palette of greys, as alpha masks
// are) and 1-bit black and white, bottom-up as most files are. For the skin art
// tool and for tests. Safe from any thread.
#include <cstdint>
#include <filesystem>
#include <functional>

namespace cadenzo::platform {

using PixelColor = std::function<std::uint32_t(int x, int y)>;  // 0x00RRGGBB
using PixelGrey = std::function<std::uint8_t(int x, int y)>;

// Each creates the file's folder when needed; false when the file cannot be written.
bool write_bmp24(const std::filesystem::path& file, int width, int height, const PixelColor& color);
bool write_bmp8_grey(const std::filesystem::path& file, int width, int height, const PixelGrey& grey);
// Non-zero `grey` is white.
bool write_bmp1(const std::filesystem::path& file, int width, int height, const PixelGrey& grey);

}  // namespace cadenzo::platform
