/*
 * Converts between UTF-8 and UTF-16 one code point at a time. next_utf8_code_point decodes, and
 * the two local appenders encode a code point as UTF-16 units or as UTF-8 bytes. Invalid input in
 * either direction becomes U+FFFD, so every conversion produces output.
 */
#include "platform/system/utf.h"

namespace cadenzo::platform {

namespace {
constexpr char16_t replacement = 0xFFFD;

void append_code_point(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    // For U+1F600, subtracting 0x10000 leaves 0xF600; its top ten bits give the high unit 0xD83D
    // and its low ten bits give the low unit 0xDE00.
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    // For U+00E9, 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving 0xA9.
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}
}  // namespace

std::optional<char32_t> next_utf8_code_point(std::string_view text, std::size_t& at) {
  // The caller must keep at below text.size(); both callers loop only while that holds.
  const auto lead = static_cast<unsigned char>(text[at]);
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++at;
    return std::nullopt;
  }
  size_t j = at + 1;
  for (int k = 0; k < extra; ++k, ++j) {
    // A missing or wrong continuation byte consumes only the lead byte, so the following byte is
    // decoded afresh on the next call.
    if (j >= text.size() || (static_cast<unsigned char>(text[j]) & 0xC0) != 0x80) {
      ++at;
      return std::nullopt;
    }
    cp = (cp << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
  }
  at = j;
  // A complete but invalid sequence is consumed whole and yields a single U+FFFD. For example, C0
  // 80 decodes to 0, which is below the minimum of 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  return cp;
}

std::u16string utf8_to_utf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const std::optional<char32_t> cp = next_utf8_code_point(text, i);
    append_code_point(out, cp.value_or(replacement));
  }
  return out;
}

std::string utf16_to_utf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // A high surrogate followed by a low one makes a single code point; any surrogate standing
    // alone becomes U+FFFD.
    if (is_high_surrogate(text[i]) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      cp = from_surrogate_pair(text[i], text[i + 1]);
      ++i;
    } else if (is_surrogate(text[i])) {
      cp = replacement;
    }
    append_utf8(out, cp);
  }
  return out;
}

}  // namespace cadenzo::platform
