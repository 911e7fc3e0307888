#pragma once
// Text from outside (file names, tags, arguments, a script's steps) as a terminal may be
// given it: nothing in it can move the cursor, change colours, set the window's title,
// reorder the line or reach the terminal as a byte that is not UTF-8.
#include <string>
#include <string_view>

namespace cadenzo::platform {

struct TerminalTextOptions {
  // "\" stays as it is. For text whose backslashes are its own (a script step quoting
  // a device path) rather than text whose escapes a reader must tell from the output's.
  bool keep_backslashes = false;
};

// `text` with control characters (U+0000..U+001F, U+007F) and each byte that is not
// part of UTF-8 written as "\xHH"; C1 controls (U+0080..U+009F), the bidirectional
// marks and overrides and the line and paragraph separators as "\uHHHH"; "\" as "\\"
// (unless kept), so an escape in the output always stands for what it says. Other text,
// also beyond ASCII, is unchanged.
std::string terminal_text(std::string_view text, TerminalTextOptions options = {});

}  // namespace cadenzo::platform
