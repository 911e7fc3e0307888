/*
 * Picks the scale a skin is drawn at and how much of the screen a normal form gets. choose_scale
 * scores each non-empty design size at scales 1 and 2, and compute_work_area takes bar_height's
 * bars off the screen.
 */
#include "skin/screen_fit.h"

#include <algorithm>

#include "skin/skin_image.h"

namespace cadenzo {

ScaleChoice choose_scale(const SkinImage& image, platform::Size screen) {
  const std::int64_t w = screen.width, h = screen.height;
  // A (0, 0) screen has nothing to fit: scale 1, counted as fitting.
  if (w == 0 && h == 0) return {1, true};
  // This is above any reachable score, so the first design that fits always wins. When none fits,
  // the choice stays at scale 1 with fits false.
  std::int64_t best = h * (w + 1);
  ScaleChoice choice;
  for (int s = 1; s <= 2; ++s) {
    for (std::uint32_t i = 0; i < skin_layout::design_size_count; ++i) {
      const DesignSize size = image.design_size(i);
      if (size.empty()) continue;
      const std::int64_t sw = s * std::int64_t{size.width}, sh = s * std::int64_t{size.height};
      if (sw > w || sh > h) continue;
      // On a 240x320 screen, a 240x320 design at scale 1 scores 0. A 120x160 design at scale 2
      // also scores 0, but the strict < keeps scale 1.
      const std::int64_t score = (w - sw) * h + (h - sh);
      if (score < best) {
        best = score;
        choice = {s, true};
      }
    }
  }
  return choice;
}

int bar_height(bool smartphone, platform::Size screen, int dpi) {
  if (smartphone) {
    // By the shorter side, as the shell's bars: a turned screen keeps them.
    switch (std::min(screen.width, screen.height)) {
      case 176: return 20;
      case 240: return 27;
      case 352: return 40;
      case 480: return 54;
      // Sizes not listed get no bar.
      default: return 0;
    }
  }
  if (dpi >= 192) return 52;
  if (dpi < 128) return 26;
  return 35;
}

platform::Size compute_work_area(bool smartphone, platform::Size screen, int dpi, const InputPanelState* input_panel) {
  const int bar = bar_height(smartphone, screen, dpi);
  if (!smartphone && input_panel && input_panel->shown) {
    // With the panel shown, only one bar comes off, and it comes off the visible desktop's bottom.
    return {input_panel->visible_desktop.right, input_panel->visible_desktop.bottom - bar};
  }
  // A Smartphone at 240x320 gets a bar of 27, so its work area is 240x266.
  return {screen.width, screen.height - 2 * bar};
}

}  // namespace cadenzo
