#pragma once
// How a grid shares its width among its columns. A positive width is fixed pixels; a
// negative one is a weight in the free width (the painter's width less the fixed
// widths), the last weighted column taking what the division leaves. A layout query.
#include <vector>

namespace cadenzo {

struct GridColumns {
  int fixed_width = 0;          // the sum of the positive widths
  std::vector<int> boundaries;  // column count + 1 x positions, the first 0
};

GridColumns share_columns(const std::vector<int>& widths, int painter_width);

}  // namespace cadenzo
