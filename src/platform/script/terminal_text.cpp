/*
 * Makes text printable by scanning it one UTF-8 sequence at a time: utf8_sequence accepts only
 * well-formed sequences, and escaped_for_terminal copies printable ones whole and writes control
 * characters and stray bytes as hex escapes through append_hex.
 */
#include "platform/script/terminal_text.h"

#include <cstdint>
#include <cstdio>

namespace cadenzo::platform {

namespace {

// The length of the well-formed UTF-8 sequence at `at` (overlong forms, surrogates and
// code points past U+10FFFF are not), 0 when there is none; `code` is its code point.
std::size_t utf8_sequence(std::string_view text, std::size_t at, char32_t& code) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  std::size_t length = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  }
  // Leads 0xC0 and 0xC1 could only start overlong two-byte forms, so they count as invalid here.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // For example, E0 80 80 decodes to 0 with length 3 and is rejected as overlong.
  const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
  if (overlong || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
  return length;
}

void append_hex(std::string& out, const char* format, unsigned value) {
  char escape[8];
  std::snprintf(escape, sizeof escape, format, value);
  out += escape;
}

}  // namespace

std::string escaped_for_terminal(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t code = 0;
    const std::size_t length = utf8_sequence(text, at, code);
    if (length == 0) {
      // An invalid byte is escaped alone and the scan resumes at the next byte, so a lone 0xC3
      // before "A" gives "\xC3A".
      append_hex(out, "\\x%02X", static_cast<std::uint8_t>(text[at]));
      ++at;
      continue;
    }
    if (code < 0x20 || code == 0x7F) {
      append_hex(out, "\\x%02X", static_cast<unsigned>(code));
    } else if (code >= 0x80 && code <= 0x9F) {
      // C1 controls are valid two-byte UTF-8, so they are caught only after decoding, as code
      // points.
      append_hex(out, "\\u%04X", static_cast<unsigned>(code));
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
}

}  // namespace cadenzo::platform
