#pragma once
// The rule for borders typed in FormTimes: both must be times (base/time_text.h), both
// within the song, and the end more than the shortest fragment after the start. A time
// up to half a tenth past the song's end is taken as its end: the song's length is
// shown rounded to the tenth and may be typed as shown.
#include <string>

#include "audio/core/sample_span.h"
#include "base/wide_string.h"

namespace cadenzo {

enum class TimesProblem { none, from_not_a_time, to_not_a_time, from_outside, to_outside, end_too_soon };

struct TypedTimes {
  TimesProblem problem = TimesProblem::none;
  TimeSpan times;  // in seconds, to the millisecond typed; set when there is no problem
};

TypedTimes check_typed_times(WStringView from, WStringView to, double song_seconds);

}  // namespace cadenzo
