#pragma once
// UTF-8 <-> UTF-16 at the boundary to the host (file names, terminal, sockets).
#include <string>
#include <string_view>

namespace cadenzo::platform {

// Invalid UTF-8 sequences become U+FFFD; never throws.
std::u16string utf8_to_utf16(std::string_view text);
// Unpaired surrogates become U+FFFD; never throws.
std::string utf16_to_utf8(std::u16string_view text);

}  // namespace cadenzo::platform
