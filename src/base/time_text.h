#pragma once
// Times as people read and type them. Shown: "m:ss.t" ("0:12.3", "12:05.0"), from an
// hour on "h:mm:ss.t" ("1:02:03.4"), to the tenth, rounded half up, with "." in every
// language (the time is taken to the millisecond first, so a typed 12.35 shows as
// 12.4).
//
// Typed, in the program's dialogs and on cadenzo-cli's command line alike:
//   seconds                    "62", "62.5", ".5"  (up to 9 digits)
//   minutes and seconds        "1:02", "1:02.5", "125:00"
//   hours, minutes and seconds "1:02:03", "1:02:03.5"
// After a colon come exactly two digits, below 60 ("1:2" and "1:60" are not times).
// The decimal sign is "." or "," in every language, with at least one digit after
// it; past the third decimal the time is rounded to the millisecond, half up
// ("1.2345" is 1.235 s). Blanks around the time are ignored; nothing else is taken:
// no sign, exponent, blank inside, second decimal sign or digits other than 0-9.
#include <cstdint>
#include <optional>

#include "base/wide_string.h"

namespace cadenzo {

// `seconds` below 0 shows as 0.
WString format_time(double seconds);
// Milliseconds, or nothing when the text is not a time as above.
std::optional<std::int64_t> parse_time_ms(WStringView text);

}  // namespace cadenzo
