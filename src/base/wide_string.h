#pragma once
// Text is UTF-16 everywhere: strings of 16-bit code units, compared ordinally (unit by
// unit as unsigned numbers, a prefix first), which is what std::u16string already does.
// 8-bit text appears only at the edges.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cadenzo {

using WString = std::u16string;
using WStringView = std::u16string_view;

// Ordinal order: negative, zero or positive like a three-way comparison.
int compare_ordinal(WStringView a, WStringView b);

// Case mapping of the whole string (Unicode simple mapping for the BMP).
WString to_upper(WStringView text);
WString to_lower(WStringView text);

// One code unit per byte: bytes 0x80..0xFF become U+0080..U+00FF (Latin-1).
WString to_wide(std::string_view text);
inline WString to_wide(const char* text, size_t length) { return to_wide(std::string_view(text, length)); }
// One byte per code unit; a unit that Latin-1 cannot hold becomes '?'. Returns false
// (leaving `target` alone) only when the conversion cannot be done at all.
bool to_narrow(WStringView text, std::string& target);

bool is_space(char16_t c);
bool is_digit(char16_t c);

// First position in [begin, end) that is not white space.
const char16_t* skip_space(const char16_t* begin, const char16_t* end);

struct ParsedInt {
  std::int32_t value;
  const char16_t* next;  // just after the last digit
};
// Optional white space, one optional sign, decimal digits (32-bit, wrapping); what
// follows the digits is not looked at. Nothing when there is no digit.
std::optional<ParsedInt> parse_int(const char16_t* begin, const char16_t* end);
inline std::optional<ParsedInt> parse_int(WStringView text) {
  return parse_int(text.data(), text.data() + text.size());
}

}  // namespace cadenzo
