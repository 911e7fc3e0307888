#include "base/json_text.h"

#include <cstdio>

#include "platform/system/utf.h"

namespace cadenzo {

namespace {

void append_unicode_escape(std::string& out, unsigned value) {
  char escaped[8];
  std::snprintf(escaped, sizeof escaped, "\\u%04x", value);
  out += escaped;
}

}  // namespace

std::string json_string(std::string_view text, bool* replaced) {
  if (replaced) *replaced = false;
  std::string out = "\"";
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = at;
    const std::optional<char32_t> c = platform::next_utf8_code_point(text, at);
    if (!c) {
      append_unicode_escape(out, 0xFFFD);
      if (replaced) *replaced = true;
      continue;
    }
    switch (*c) {
      case U'"': out += "\\\""; break;
      case U'\\': out += "\\\\"; break;
      case U'\b': out += "\\b"; break;
      case U'\f': out += "\\f"; break;
      case U'\n': out += "\\n"; break;
      case U'\r': out += "\\r"; break;
      case U'\t': out += "\\t"; break;
      default:
        // The separators end a line in JavaScript; U+007F is a control character too.
        if (*c < 0x20 || *c == 0x7F || *c == 0x2028 || *c == 0x2029) {
          append_unicode_escape(out, static_cast<unsigned>(*c));
        } else {
          // The code point's own bytes, from `start` to where the decoder left `at`, are copied
          // rather than re-encoded.
          out.append(text.substr(start, at - start));
        }
    }
  }
  return out + "\"";
}

std::string hex_bytes(std::string_view bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * bytes.size());
  for (const unsigned char b : bytes) {
    // High nibble first: the byte 0xA7 becomes "a7".
    out += digits[b >> 4];
    out += digits[b & 0xF];
  }
  return out;
}

}  // namespace cadenzo
