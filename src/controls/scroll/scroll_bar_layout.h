#pragma once
// The arithmetic of a scroll bar, apart from any control: keeping the position in
// range, where its five parts lie, and where a dragged thumb puts the position.
// Layout queries only; nothing is drawn.
#include <array>

#include "platform/window/types.h"

namespace cadenzo {

struct ScrollRange {
  int min = 0;
  int max = 0;
  int page = 1;
  int position = 0;
};

// The range made consistent (max not below min, page within 0..max - min) and
// `value` brought into min..max - page.
ScrollRange clamp_scroll_position(ScrollRange range, int value);

enum class ScrollPart { min_arrow = 0, max_arrow = 1, page_before = 2, page_after = 3, thumb = 4 };

struct ScrollBarMetrics {
  bool vertical = false;
  int min_arrow = 0;  // lengths along the bar
  int max_arrow = 0;
  int thumb_length = 0;  // the thumb's smallest length
};

// Rectangles of the five parts (indexed by ScrollPart) of a bar at `bar`.
std::array<platform::Rect, 5> layout_scroll_bar(const ScrollRange& range, const ScrollBarMetrics& metrics,
                                                const platform::Rect& bar);

// The position a thumb dragged to `pointer` puts the bar at, for a press `offset`
// pixels into the thumb (both along the bar).
int dragged_thumb_position(const ScrollRange& range, const ScrollBarMetrics& metrics, const platform::Rect& bar,
                           int pointer, int offset);

}  // namespace cadenzo
