#pragma once
// Times on the command line, read as the program's dialogs read them (base/time_text.h).
#include <optional>
#include <string_view>

namespace cadenzo::cli {

// Seconds, to the millisecond; nothing after saying on standard error, for `command`,
// that `text` is not a time and what one looks like.
std::optional<double> time_argument(const char* command, std::string_view text);

}  // namespace cadenzo::cli
