/*
 * Splits a painter's width into column boundaries: fixed widths first, then the free rest shared
 * by weight.
 */
#include "controls/grid/grid_columns.h"

#include <algorithm>

namespace cadenzo {

GridColumns share_columns(const std::vector<int>& widths, int painter_width) {
  GridColumns columns;
  long long weights = 0;  // negative
  int last_weighted = -1;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (widths[i] > 0) columns.fixed_width += widths[i];
    if (widths[i] < 0) {
      weights += widths[i];
      last_weighted = static_cast<int>(i);
    }
  }
  const int free = std::max(0, painter_width - columns.fixed_width);
  int given = 0;
  columns.boundaries.reserve(widths.size() + 1);
  columns.boundaries.push_back(0);
  for (std::size_t i = 0; i < widths.size(); ++i) {
    int width = std::max(0, widths[i]);
    if (widths[i] < 0) {
      // Each weighted column gets free times weight over total weight, rounded down, and the last
      // weighted column takes the remainder. For example, free 100 with weights -1 and -2 gives
      // 33, then 67.
      width = static_cast<int>(i) == last_weighted
                  ? free - given
                  : static_cast<int>(static_cast<long long>(free) * widths[i] / weights);
      given += width;
    }
    columns.boundaries.push_back(columns.boundaries.back() + width);
  }
  return columns;
}

}  // namespace cadenzo
