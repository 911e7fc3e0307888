#pragma once
// Text from a script (its steps, the names and texts it met) made safe to print on a
// terminal: a name holding an escape sequence must not move the cursor, clear the
// screen or set the window's title when a failure is reported.
#include <string>
#include <string_view>

namespace cadenzo::platform {

// UTF-8 `text` with every control character written out: C0 controls and DEL as
// "\xHH", C1 controls as "\u00HH", and each byte that is not valid UTF-8 as "\xHH".
// Printable characters, also beyond ASCII, stay as they are.
std::string escaped_for_terminal(std::string_view text);

}  // namespace cadenzo::platform
