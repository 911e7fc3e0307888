#pragma once
// Times on the command line: seconds ("12.5"), minutes and seconds ("1:02.5") or
// hours, minutes and seconds ("1:02:03").
#include <optional>
#include <string_view>

namespace cadenzo::cli {

// Nothing for anything else (signs, empty parts, seconds or minutes of 60 and more
// after a colon).
std::optional<double> parse_time(std::string_view text);

}  // namespace cadenzo::cli
