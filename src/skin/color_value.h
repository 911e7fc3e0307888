#pragma once
// A skin colour: four bytes, red in the lowest, then green, blue and a fourth byte
// (255 by default) that drawing ignores.
#include <cstdint>

#include "platform/gfx/bitmap.h"

namespace cadenzo {

using ColorValue = std::uint32_t;

constexpr ColorValue make_color_value(int red, int green, int blue, int fourth = 255) {
  return static_cast<ColorValue>(red & 0xFF) | (static_cast<ColorValue>(green & 0xFF) << 8) |
         (static_cast<ColorValue>(blue & 0xFF) << 16) | (static_cast<ColorValue>(fourth & 0xFF) << 24);
}

// The colour as the screen's bitmaps hold it.
constexpr platform::Color to_screen_color(ColorValue value) {
  return platform::rgb(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                       static_cast<int>((value >> 16) & 0xFF));
}

}  // namespace cadenzo
