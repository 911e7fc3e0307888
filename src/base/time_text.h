#pragma once
// Times as people read and type them. Shown: "m:ss.t" ("0:12.3", "12:05.0"), from an
// hour on "h:mm:ss.t" ("1:02:03.4"), to the tenth, rounded half up, with "." in every
// language (the time is taken to the millisecond first, so a typed 12.35 shows as
// 12.4). Typed: the same forms, or plain seconds ("12.3"), with "." or "," before
// up to three decimals, so a border can be given to the millisecond.
#include <cstdint>
#include <optional>

#include "base/wide_string.h"

namespace cadenzo {

// `seconds` below 0 shows as 0.
WString format_time(double seconds);
// Milliseconds, or nothing when the text is not a time (blanks around it are fine).
std::optional<std::int64_t> parse_time_ms(WStringView text);

}  // namespace cadenzo
