#pragma once
// UTF-8 <-> UTF-16 at the boundary to the host (file names, terminal, sockets).
#include <optional>
#include <string>
#include <string_view>

namespace cadenzo::platform {

// The halves of a UTF-16 surrogate pair: the high one comes first.
constexpr bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
constexpr bool is_low_surrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }
constexpr bool is_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }
// The code point of a high and a low surrogate.
constexpr char32_t from_surrogate_pair(char16_t high, char16_t low) {
  return 0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{low} - 0xDC00);
}

// The code point that starts at `at`, which then moves past it; nothing when the bytes
// there are not UTF-8 (an overlong form, a surrogate, beyond U+10FFFF, a broken or
// cut sequence), and `at` moves past the one byte that cannot start a character.
std::optional<char32_t> next_utf8_code_point(std::string_view text, std::size_t& at);
// Invalid UTF-8 sequences become U+FFFD; never throws.
std::u16string utf8_to_utf16(std::string_view text);
// Unpaired surrogates become U+FFFD; never throws.
std::string utf16_to_utf8(std::u16string_view text);

}  // namespace cadenzo::platform
