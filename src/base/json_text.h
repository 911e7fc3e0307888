#pragma once
// Text as a JSON string that strict parsers accept, whatever bytes it came from.
#include <string>
#include <string_view>

namespace cadenzo {

// `text` in double quotes: '"' and '\' escaped, control characters as \b \f \n \r \t
// or \u00XX, U+007F and the line and paragraph separators as \uXXXX, other UTF-8 as
// itself. Each sequence that is not UTF-8 becomes \ufffd (the replacement character);
// `replaced`, when given, tells whether that happened.
std::string json_string(std::string_view text, bool* replaced = nullptr);

// The bytes as two lower-case hex digits each: the exact spelling of a name that
// json_string had to replace.
std::string hex_bytes(std::string_view bytes);

}  // namespace cadenzo
