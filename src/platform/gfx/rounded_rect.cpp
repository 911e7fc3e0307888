#include "platform/gfx/rounded_rect.h"

#include <algorithm>
#include <cmath>

namespace cadenzo::platform {

void fill_rounded_rect(DrawingContext& dc, const Rect& rect, int radius, Color color) {
  radius = std::clamp(radius, 0, std::min(rect.width(), rect.height()) / 2);
  for (int row = 0; row < rect.height(); ++row) {
    // How far the corner's arc lies in from the side on this row (measured at the
    // row's middle).
    const int from_edge = std::min(row, rect.height() - 1 - row);
    int in = 0;
    if (from_edge < radius) {
      const double dy = radius - from_edge - 0.5;
      in = static_cast<int>(std::lround(radius - std::sqrt(std::max(0.0, double(radius) * radius - dy * dy))));
    }
    dc.fill_rect({rect.left + in, rect.top + row, rect.right - in, rect.top + row + 1}, color);
  }
}

Rect inset_rect(const Rect& rect, int by) { return {rect.left + by, rect.top + by, rect.right - by, rect.bottom - by}; }

}  // namespace cadenzo::platform
