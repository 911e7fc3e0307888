#include "platform/system/terminal_text.h"

#include "platform/system/utf.h"

namespace cadenzo::platform {

namespace {

// Characters that change how a line is laid out or read rather than showing as themselves.
bool reorders_or_controls(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

// "\x" and two hex digits, or "\u" and four.
void append_escape(std::string& out, char kind, unsigned value) {
  static constexpr char digits[] = "0123456789ABCDEF";
  out += '\\';
  out += kind;
  for (int shift = kind == 'x' ? 4 : 12; shift >= 0; shift -= 4) out += digits[(value >> shift) & 0xF];
}

}  // namespace

std::string terminal_text(std::string_view text, TerminalTextOptions options) {
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = at;
    const std::optional<char32_t> c = next_utf8_code_point(text, at);
    if (!c || *c < 0x20 || *c == 0x7F) {
      for (std::size_t i = start; i < at; ++i) append_escape(out, 'x', static_cast<unsigned char>(text[i]));
    } else if (*c == U'\\' && !options.keep_backslashes) {
      out += "\\\\";
    } else if (reorders_or_controls(*c)) {
      append_escape(out, 'u', static_cast<unsigned>(*c));
    } else {
      out.append(text.substr(start, at - start));
    }
  }
  return out;
}

}  // namespace cadenzo::platform
