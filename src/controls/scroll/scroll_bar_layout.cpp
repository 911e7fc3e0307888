/*
 * Pure arithmetic of a scroll bar: clamping the position, placing the five parts and turning a
 * thumb drag into a position. Each calculation works on one axis, chosen by metrics.vertical
 * through Axis. The free length, the bar less both arrows and the minimum thumb, is both the
 * distance the thumb's start travels and the room the thumb can grow into.
 */
#include "controls/scroll/scroll_bar_layout.h"

#include <algorithm>

namespace cadenzo {

namespace {

struct Axis {
  int start;
  int length;
};

Axis along(const platform::Rect& r, bool vertical) {
  return vertical ? Axis{r.top, r.height()} : Axis{r.left, r.width()};
}

// A stretch [from, to) of the bar along its axis, across its whole width.
platform::Rect part(const platform::Rect& bar, bool vertical, int from, int to) {
  return vertical ? platform::Rect{bar.left, from, bar.right, to} : platform::Rect{from, bar.top, to, bar.bottom};
}

int free_length(const ScrollBarMetrics& m, int bar_length) {
  // Never negative: a bar too short for its arrows and thumb leaves no free room, so the thumb
  // sits right after the min arrow.
  return std::max(0, bar_length - m.min_arrow - m.max_arrow - m.thumb_length);
}

}  // namespace

ScrollRange clamp_scroll_position(ScrollRange range, int value) {
  // Max is fixed first, then the page is capped to the span and floored at 0, so max - page is
  // never below min. With min 0, max 5 and page 10, the page becomes 5 and the position is always
  // 0.
  if (range.max < range.min) range.max = range.min;
  if (range.page > range.max - range.min) range.page = range.max - range.min;
  if (range.page < 0) range.page = 0;
  range.position = std::min(std::max(value, range.min), range.max - range.page);
  return range;
}

std::array<platform::Rect, 5> layout_scroll_bar(const ScrollRange& range, const ScrollBarMetrics& m,
                                                const platform::Rect& bar) {
  double s = 0;
  double f = 1;
  // An empty range (max equal to min) puts the thumb at the start with fraction 1, so it fills the
  // free length.
  if (range.max != range.min) {
    const double span = static_cast<double>(range.max) - range.min;
    s = (static_cast<double>(range.position) - range.min) / span;
    f = range.page / span;
  }
  const Axis axis = along(bar, m.vertical);
  const int end = axis.start + axis.length;
  const int free = free_length(m, axis.length);
  // With range 0..100, page 20, position 40, a bar 200 long, arrows 20 each and a thumb 10: free
  // is 150, s 0.4 and f 0.2. The thumb then runs from 80 to 180 - 60 = 120, so its 40 pixels are
  // 10 plus 150 x 0.2.
  const int thumb_start = axis.start + m.min_arrow + static_cast<int>(free * s);
  const int after = static_cast<int>(free * (1 - s - f));
  const int max_arrow_start = end - m.max_arrow;
  const int thumb_end = max_arrow_start - after;
  std::array<platform::Rect, 5> parts;
  parts[static_cast<int>(ScrollPart::min_arrow)] = part(bar, m.vertical, axis.start, axis.start + m.min_arrow);
  parts[static_cast<int>(ScrollPart::max_arrow)] = part(bar, m.vertical, max_arrow_start, end);
  parts[static_cast<int>(ScrollPart::page_before)] = part(bar, m.vertical, axis.start + m.min_arrow, thumb_start);
  parts[static_cast<int>(ScrollPart::page_after)] = part(bar, m.vertical, thumb_end, max_arrow_start);
  parts[static_cast<int>(ScrollPart::thumb)] = part(bar, m.vertical, thumb_start, thumb_end);
  return parts;
}

int dragged_thumb_position(const ScrollRange& range, const ScrollBarMetrics& m, const platform::Rect& bar, int pointer,
                           int offset) {
  const Axis axis = along(bar, m.vertical);
  const int free = free_length(m, axis.length);
  double r = 0;
  // The thumb's start is measured from the end of the min arrow as a share of the free length,
  // clamped to 0..1. With free 150, a min arrow of 20, pointer 100 and offset 5 it is 0.5, which
  // gives 50 on a 0..100 range; set_position clamps the result.
  if (free > 0) r = std::clamp(static_cast<double>(pointer - offset - m.min_arrow - axis.start) / free, 0.0, 1.0);
  return range.min + static_cast<int>((static_cast<double>(range.max) - range.min) * r);
}

}  // namespace cadenzo
