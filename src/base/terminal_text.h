#pragma once
// Names from outside (file names, tags, arguments) as a terminal may be given them:
// nothing in the text can move the cursor, change colours, reorder the line or reach
// the terminal as a byte that is not UTF-8.
#include <string>
#include <string_view>

namespace cadenzo {

// `text` with control characters (U+0000..U+001F, U+007F) and each byte that is not
// part of UTF-8 written as "\xHH"; C1 controls (U+0080..U+009F), the bidirectional
// marks and overrides and the line and paragraph separators as "\uHHHH"; "\" as "\\",
// so an escape in the output always stands for what it says. Other text is unchanged.
std::string terminal_text(std::string_view text);

}  // namespace cadenzo
