#include "workflow/main_form/fragment.h"

#include <algorithm>

namespace cadenzo {

using namespace fragment_timing;

// A step later is at least a step, an earlier one at least a step back: a border moves
// even where the reader's units are coarser than a step.

bool Fragment::is_valid(const SourceClock& clock) const {
  return has_left() && clock.seconds_between(left, right) > shortest;
}

void Fragment::move_left_earlier(const SourceClock& clock) { left = clock.shifted(left, -border_step); }

void Fragment::move_left_later(const SourceClock& clock) {
  left = std::min(clock.at_least(left, border_step), clock.shifted(right, -shortest));
}

void Fragment::move_right_earlier(const SourceClock& clock) {
  right = std::max(clock.shifted(right, -border_step), clock.at_least(left, shortest));
}

void Fragment::move_right_later(const SourceClock& clock) {
  right = std::min(clock.at_least(right, border_step), clock.length());
}

std::int64_t Fragment::end_loop_start(const SourceClock& clock) const {
  return std::max(left, clock.shifted(right, -preview_loop));
}

}  // namespace cadenzo
