/*
 * Implements the UTF-16 helpers: ordinal comparison, whole-string case mapping, Latin-1 widening
 * and narrowing one unit per byte, white space tests and 32-bit integer parsing. Case mapping uses
 * the wchar_t ctype facet of the "C.UTF-8" locale, looked up once per process and shared by
 * to_upper and to_lower. When that locale is missing, it falls back to ASCII letters only.
 */
#include "base/wide_string.h"

#include <cwctype>
#include <locale>

#include "platform/system/utf.h"

namespace cadenzo {

namespace {

// The case tables of a UTF-8 C locale; Debian always has "C.UTF-8". Without it only
// ASCII letters change case.
const std::ctype<wchar_t>* case_table() {
  // The lambda runs once. The locale is static so that the facet, which the locale owns, stays
  // valid for every later call.
  static const std::ctype<wchar_t>* table = []() -> const std::ctype<wchar_t>* {
    try {
      static const std::locale locale("C.UTF-8");
      return &std::use_facet<std::ctype<wchar_t>>(locale);
    } catch (const std::exception&) {
      return nullptr;
    }
  }();
  return table;
}

template <bool upper>
WString map_case(WStringView text) {
  WString out(text);
  const auto* table = case_table();
  for (auto& c : out) {
    // A surrogate is half of a pair, not a character of its own, so it has no mapping.
    if (platform::is_surrogate(c)) continue;  // surrogates stay as they are
    if (table) {
      const wchar_t mapped = upper ? table->toupper(static_cast<wchar_t>(c)) : table->tolower(static_cast<wchar_t>(c));
      // A mapping that lands above U+FFFF does not fit one code unit, so the unit is left as it
      // was.
      if (mapped <= 0xFFFF) c = static_cast<char16_t>(mapped);
    } else if (upper && c >= u'a' && c <= u'z') {
      // ASCII upper and lower case letters are 32 apart: 'a' (0x61) becomes 'A' (0x41).
      c = static_cast<char16_t>(c - 32);
    } else if (!upper && c >= u'A' && c <= u'Z') {
      c = static_cast<char16_t>(c + 32);
    }
  }
  return out;
}

}  // namespace

int compare_ordinal(WStringView a, WStringView b) {
  const int r = a.compare(b);
  // compare may return any negative or positive number; it is reduced to -1, 0 or 1, so "ab"
  // against "abc" gives -1.
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

WString to_upper(WStringView text) { return map_case<true>(text); }
WString to_lower(WStringView text) { return map_case<false>(text); }

WString to_wide(std::string_view text) {
  WString out;
  out.reserve(text.size());
  // Going through unsigned char keeps byte 0xE9 as U+00E9 where char is signed, instead of 0xFFE9.
  for (char c : text) out.push_back(static_cast<unsigned char>(c));
  return out;
}

bool to_narrow(WStringView text, std::string& target) {
  std::string out(text.size(), '\0');
  // U+00E9 stays byte 0xE9, while U+20AC becomes '?'. This code returns true for every input.
  for (size_t i = 0; i < text.size(); ++i) out[i] = text[i] <= 0xFF ? static_cast<char>(text[i]) : '?';
  target = std::move(out);
  return true;
}

// The answer follows iswspace and so the C library's current locale.
bool is_space(char16_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }
bool is_digit(char16_t c) { return c >= u'0' && c <= u'9'; }

const char16_t* skip_space(const char16_t* begin, const char16_t* end) {
  while (begin != end && is_space(*begin)) ++begin;
  return begin;
}

std::optional<ParsedInt> parse_int(const char16_t* begin, const char16_t* end) {
  const char16_t* p = skip_space(begin, end);
  if (p == end) return std::nullopt;
  bool negative = false;
  if (*p == u'-' || *p == u'+') {
    negative = *p == u'-';
    // A sign with nothing after it is no number.
    if (++p == end) return std::nullopt;
  }
  const char16_t* digits = p;
  std::uint32_t value = 0;  // unsigned so that overflow wraps as the device's 32-bit math does
  while (p != end && is_digit(*p)) value = value * 10u + static_cast<std::uint32_t>(*p++ - u'0');
  // No digit after the optional sign and blanks, as in "+x", gives nothing.
  if (p == digits) return std::nullopt;
  // Negating in unsigned and then converting gives the two's complement result: "-5" is
  // 4294967291, which becomes -5.
  if (negative) value = 0u - value;
  return ParsedInt{static_cast<std::int32_t>(value), p};
}

}  // namespace cadenzo
