#pragma once
// An RGBA picture as rsvg-convert renders it: straight (not premultiplied) alpha.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cadenzo::skinart {

struct RgbaImage {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels;  // R, G, B, A per pixel, rows top to bottom

  std::uint32_t rgb(int x, int y) const {
    const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
  }
  std::uint8_t alpha(int x, int y) const { return pixels[(static_cast<std::size_t>(y) * width + x) * 4 + 3]; }
};

// Any PNG libpng reads, converted to 8-bit RGBA; nullopt with the reason in `error`.
std::optional<RgbaImage> read_png_rgba(const std::filesystem::path& file, std::string& error);

}  // namespace cadenzo::skinart
