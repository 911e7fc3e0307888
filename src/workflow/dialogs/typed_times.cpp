#include "workflow/dialogs/typed_times.h"

#include <algorithm>
#include <cmath>

#include "base/time_text.h"

namespace cadenzo {

namespace {

constexpr double shortest_fragment = 0.5;
// What showing a length to the tenth may add to it.
constexpr double shown_rounding = 0.05;

}  // namespace

TypedTimes check_typed_times(WStringView from, WStringView to, double song_seconds) {
  const auto from_ms = parse_time_ms(from);
  if (!from_ms) return {TimesProblem::from_not_a_time, {}};
  const auto to_ms = parse_time_ms(to);
  if (!to_ms) return {TimesProblem::to_not_a_time, {}};
  const double start = static_cast<double>(*from_ms) / 1000;
  const double end = static_cast<double>(*to_ms) / 1000;
  if (start > song_seconds + shown_rounding) return {TimesProblem::from_outside, {}};
  if (end > song_seconds + shown_rounding) return {TimesProblem::to_outside, {}};
  const TimeSpan times{std::min(start, song_seconds), std::min(end, song_seconds)};
  // In whole milliseconds, so that 1.000 to 1.500 is refused however doubles round.
  if (std::min(*to_ms, static_cast<std::int64_t>(std::llround(song_seconds * 1000))) - *from_ms <=
      static_cast<std::int64_t>(shortest_fragment * 1000)) {
    return {TimesProblem::end_too_soon, {}};
  }
  return {TimesProblem::none, times};
}

}  // namespace cadenzo
