#include "workflow/main_form/source_clock.h"

#include <algorithm>

namespace cadenzo {

namespace {

// Going through seconds and back must land on the unit a time names even when the
// product comes out a hair below it (k / rate × rate), so times are nudged up by far
// less than any unit.
constexpr double nudge = 1e-9;

}  // namespace

std::int64_t SourceClock::units(double seconds) const {
  return std::clamp<std::int64_t>(reader_.seconds_to_units(std::max(seconds, 0.0) + nudge), 0, length());
}

std::int64_t SourceClock::shifted(std::int64_t position, double seconds) const {
  return units(this->seconds(position) + seconds);
}

std::int64_t SourceClock::at_least(std::int64_t position, double seconds) const {
  const double target = this->seconds(position) + seconds;
  // Units may be coarse (a compressed frame or block): look a little further each time.
  for (double ahead = 0; ahead < 1.0; ahead = ahead == 0 ? 0.001 : ahead * 2) {
    const std::int64_t unit = units(target + ahead);
    if (this->seconds(unit) >= target - nudge || unit >= length()) return unit;
  }
  return length();
}

}  // namespace cadenzo
