/*
 * Turns a command-line time into seconds through the same millisecond parser the program's dialogs
 * use, reporting bad input for the named command.
 */
#include "cli/time_argument.h"

#include <cstdio>

#include "base/terminal_text.h"
#include "base/time_text.h"
#include "platform/system/utf.h"

namespace cadenzo::cli {

std::optional<double> time_argument(const char* command, std::string_view text) {
  const auto ms = parse_time_ms(platform::utf8_to_utf16(text));
  if (!ms) {
    std::fprintf(stderr, "cadenzo-cli %s: '%s' is not a time (use 62.5, 1:02.5 or 1:02:03.5)\n", command,
                 terminal_text(text).c_str());
    return std::nullopt;
  }
  // Milliseconds to seconds: a text read as 62500 ms gives 62.5.
  return static_cast<double>(*ms) / 1000;
}

}  // namespace cadenzo::cli
