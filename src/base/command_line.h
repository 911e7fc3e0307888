#pragma once
// The program's command line as one text, the way the handheld passes it on: words
// separated by blanks; a word holding a blank, a tab or a quote is quoted, and inside
// quotes a quote is written \" (backslashes before a quote are doubled). Backslashes
// elsewhere stand for themselves, so device paths need no escaping.
#include <vector>

#include "base/wide_string.h"

namespace cadenzo {

WString join_command_line(const std::vector<WString>& words);
// The way back: split_command_line(join_command_line(w)) == w for any words.
std::vector<WString> split_command_line(WStringView line);

}  // namespace cadenzo
