/*
 * Converts a RegistryFile to and from a .reg-like UTF-8 text that a person can read and edit.
 * parse_registry_file reads the text one line at a time. A bracketed line opens a key, a
 * "name"=value line attaches a value to the latest key, and every other line is kept verbatim: in
 * leading before the first key, or in the key's kept list tagged with how many values preceded it.
 * format_registry_file reverses this: header, leading lines, then each key with its values and
 * kept lines interleaved at the recorded positions. The helpers come in matching pairs:
 * escape/quoted_text with read_quoted, key_line with read_key_path, and the dword, text and hex
 * value forms with parse_value.
 */
#include "platform/registry/registry_file.h"

#include <cstdio>
#include <cstring>

#include "platform/system/utf.h"

namespace cadenzo::platform {

namespace {

// The formatter writes this as the first line; the parser skips it, compared without its newline,
// so rewriting a file never piles up copies in leading.
constexpr std::string_view header = "; Cadenzo registry\n";

// Works byte by byte on UTF-8, so bytes 0x80 and above pass through and multi-byte sequences stay
// whole. Other bytes below 0x20 become \xHH, e.g. 0x01 gives "\x01", which read_quoted turns back
// into that byte.
std::string escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char hex[5];
          std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Splits UTF-16 text into code points; an unpaired surrogate comes alone, flagged.
template <typename Each>
void for_each_code_point(std::u16string_view text, Each&& each) {
  for (size_t i = 0; i < text.size();) {
    // A pair needs a high surrogate directly followed by a low one. A high surrogate at the end or
    // before anything else, and any lone low surrogate, are passed alone with the flag set;
    // ordinary units are passed alone with the flag clear.
    const bool pair = is_high_surrogate(text[i]) && i + 1 < text.size() && is_low_surrogate(text[i + 1]);
    const size_t n = pair ? 2 : 1;
    each(text.substr(i, n), !pair && is_surrogate(text[i]));
    i += n;
  }
}

// Always four lowercase hex digits after the prefix, e.g. '%' (0x25) with prefix "%" gives
// "%0025", the exact width read_unit expects.
std::string unit_escape(const char* prefix, char16_t unit) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04x", static_cast<unsigned>(unit));
  return prefix + std::string(hex);
}

// A quoted name or text: \ \" and control characters escaped, and an unpaired
// surrogate (which UTF-8 cannot hold) as \uXXXX.
std::string quoted_text(std::u16string_view text) {
  std::string out = "\"";
  for_each_code_point(text, [&](std::u16string_view cp, bool lone) {
    out += lone ? unit_escape("\\u", cp[0]) : escape(utf16_to_utf8(cp));
  });
  return out + "\"";
}

// A key path between [ and ]: its backslashes stay as they are, so "%XXXX" (one UTF-16
// unit) stands for %, the brackets, control characters and unpaired surrogates.
std::string key_line(std::u16string_view path) {
  std::string out = "[";
  for_each_code_point(path, [&](std::u16string_view cp, bool lone) {
    const char16_t c = cp[0];
    // Escaping % itself keeps a literal % followed by four hex digits from being read back as an
    // escape; control characters such as a newline would otherwise split the line.
    if (lone || c < 0x20 || c == 0x7F || c == u'%' || c == u'[' || c == u']') {
      out += unit_escape("%", c);
    } else {
      out += utf16_to_utf8(cp);
    }
  });
  return out + "]";
}

// -1 marks a non-hex character so every caller can reject the whole field.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits at text[pos], as one UTF-16 unit.
bool read_unit(std::string_view text, size_t pos, char16_t& unit) {
  // Fails when fewer than four characters remain, e.g. "%12" at the end of a path.
  if (pos + 4 > text.size()) return false;
  unsigned value = 0;
  for (size_t i = 0; i < 4; ++i) {
    const int d = hex_digit(text[pos + i]);
    if (d < 0) return false;
    value = value * 16 + static_cast<unsigned>(d);
  }
  unit = static_cast<char16_t>(value);
  return true;
}

// A % not followed by four hex digits stays literal, so "50%" reads back as "50%". The UTF-8 run
// is converted before each escaped unit is appended, so an escaped lone surrogate is inserted raw
// without passing through UTF-8 conversion.
std::u16string read_key_path(std::string_view text) {
  std::u16string out;
  std::string run;  // UTF-8 not yet converted
  for (size_t pos = 0; pos < text.size(); ++pos) {
    char16_t unit;
    if (text[pos] == '%' && read_unit(text, pos + 1, unit)) {
      out += utf8_to_utf16(run);
      run.clear();
      out += unit;
      // Together with the loop's ++pos this skips the % and its four digits.
      pos += 4;
    } else {
      run += text[pos];
    }
  }
  return out + utf8_to_utf16(run);
}

// Reads a quoted string starting at text[pos] == '"'; leaves pos after the closing quote.
bool read_quoted(std::string_view text, size_t& pos, std::u16string& result) {
  if (pos >= text.size() || text[pos] != '"') return false;
  ++pos;
  std::string out;  // UTF-8 not yet converted
  while (pos < text.size()) {
    char c = text[pos++];
    if (c == '"') {
      result += utf8_to_utf16(out);
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (pos >= text.size()) return false;
    char e = text[pos++];
    switch (e) {
      case 'u': {
        char16_t unit;
        if (!read_unit(text, pos, unit)) return false;
        // Flushes the pending UTF-8 first so the unit lands after the text before it, as in
        // read_key_path.
        result += utf8_to_utf16(out);
        out.clear();
        result += unit;
        pos += 4;
        break;
      }
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        if (pos + 2 > text.size()) return false;
        int hi = hex_digit(text[pos]), lo = hex_digit(text[pos + 1]);
        if (hi < 0 || lo < 0) return false;
        // \x can produce any byte, and it joins the UTF-8 run before conversion, mirroring how
        // escape wrote it.
        out += static_cast<char>(hi * 16 + lo);
        pos += 2;
        break;
      }
      default: out += e;
    }
  }
  return false;
}

// Little-endian, low byte first, e.g. u'A' (0x0041) gives 41 00; terminate adds a zero unit as two
// zero bytes.
std::vector<std::byte> utf16le_bytes(std::u16string_view text, bool terminate) {
  std::vector<std::byte> bytes;
  bytes.reserve((text.size() + 1) * 2);
  for (char16_t unit : text) {
    bytes.push_back(static_cast<std::byte>(unit & 0xFF));
    bytes.push_back(static_cast<std::byte>(unit >> 8));
  }
  if (terminate) bytes.insert(bytes.end(), 2, std::byte{0});
  return bytes;
}

// A string value is written as text when it is exactly UTF-16 text with one final zero.
bool as_plain_text(const RegistryValue& value, std::u16string& text) {
  // Only string values with an even byte count of at least 2 can be whole UTF-16 units ending in a
  // terminator.
  if (value.type != RegistryType::string || value.data.size() < 2 || value.data.size() % 2) return false;
  const size_t units = value.data.size() / 2 - 1;
  text.clear();
  for (size_t i = 0; i <= units; ++i) {
    char16_t unit = static_cast<char16_t>(std::to_integer<unsigned>(value.data[2 * i]) |
                                          (std::to_integer<unsigned>(value.data[2 * i + 1]) << 8));
    // The single zero unit must be the last one. For example, 41 00 00 00 passes; 00 00 41 00
    // fails at i = 0; 41 00 42 00 fails at the end because the last unit is not zero.
    if ((unit == 0) != (i == units)) return false;
    if (i < units) text.push_back(unit);
  }
  // Only text that survives the trip through UTF-8 unchanged.
  return utf8_to_utf16(utf16_to_utf8(text)) == text;
}

// The name must be quoted and immediately followed by '='. The value must be one of three forms;
// anything else returns false and the caller keeps the line verbatim. entry is written only on
// success.
bool parse_value(std::string_view line, std::pair<std::u16string, RegistryValue>& entry) {
  size_t pos = 0;
  std::u16string name;
  if (!read_quoted(line, pos, name) || pos >= line.size() || line[pos] != '=') return false;
  ++pos;
  std::string_view rest = line.substr(pos);
  RegistryValue value;
  if (rest.rfind("dword:", 0) == 0) {
    std::string_view digits = rest.substr(6);
    // Exactly eight hex digits, the width the formatter writes. The number is stored
    // little-endian, e.g. dword:00000102 gives bytes 02 01 00 00.
    if (digits.size() != 8) return false;
    std::uint32_t number = 0;
    for (char c : digits) {
      int d = hex_digit(c);
      if (d < 0) return false;
      number = number * 16 + static_cast<std::uint32_t>(d);
    }
    value.type = RegistryType::dword;
    for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<std::byte>((number >> (8 * i)) & 0xFF));
  } else if (!rest.empty() && rest[0] == '"') {
    size_t p = 0;
    std::u16string text;
    // The closing quote must end the line; any trailing text makes the line one the reader does
    // not understand.
    if (!read_quoted(rest, p, text) || p != rest.size()) return false;
    value.type = RegistryType::string;
    value.data = utf16le_bytes(text, true);
  } else if (rest.rfind("hex(", 0) == 0) {
    const size_t close = rest.find("):");
    if (close == std::string_view::npos) return false;
    unsigned type = 0;
    // The digits between "hex(" and "):" give the type number; "hex():" gives 0.
    for (char c : rest.substr(4, close - 4)) {
      int d = hex_digit(c);
      if (d < 0) return false;
      type = type * 16 + static_cast<unsigned>(d);
    }
    // The number is cast to RegistryType as it stands.
    value.type = static_cast<RegistryType>(type);
    std::string_view bytes = rest.substr(close + 2);
    size_t i = 0;
    while (i < bytes.size()) {
      if (i + 2 > bytes.size()) return false;
      int hi = hex_digit(bytes[i]), lo = hex_digit(bytes[i + 1]);
      if (hi < 0 || lo < 0) return false;
      value.data.push_back(static_cast<std::byte>(hi * 16 + lo));
      i += 2;
      // Bytes are two hex digits separated by commas, e.g. "61,00" gives 0x61, 0x00; nothing after
      // the colon gives empty data.
      if (i < bytes.size() && bytes[i++] != ',') return false;
    }
  } else {
    return false;
  }
  entry = {std::move(name), std::move(value)};
  return true;
}

}  // namespace

// Never fails. Lines it cannot use are preserved, and unreadable reports text that had content but
// nothing usable.
RegistryFile parse_registry_file(std::string_view text) {
  RegistryFile file;
  auto& keys = file.keys;
  bool anything = false;
  bool understood = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Moving past the newline lets a last line without one still be read, after which the loop
    // ends.
    start = end + 1;
    // Accepts CRLF files; the CR is dropped and never written back.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Blank lines and the file's own heading are the writer's; they come back by themselves.
    if (line.empty() || line == header.substr(0, header.size() - 1)) continue;
    // Lines starting with ';' do not count as content, so a file of comments alone is not
    // unreadable.
    if (line[0] != ';') anything = true;
    // The line is non-empty here. "[]" opens a key with an empty path, while "[" alone is not a
    // key line.
    if (line.front() == '[' && line.back() == ']') {
      keys.push_back({read_key_path(line.substr(1, line.size() - 2)), {}, {}});
      understood = true;
      continue;
    }
    std::pair<std::u16string, RegistryValue> entry;
    // Comments and anything before the first key are never tried as values, so they are kept
    // rather than parsed.
    if (!keys.empty() && line[0] != ';' && parse_value(line, entry)) {
      keys.back().values.push_back(std::move(entry));
      understood = true;
    } else if (keys.empty()) {
      file.leading.emplace_back(line);
    } else {
      // Records the number of values read so far, so the formatter writes the line back after that
      // many values.
      keys.back().kept.push_back({keys.back().values.size(), std::string(line)});
    }
  }
  // For example, a file holding only "garbage" is unreadable, but one holding "garbage" and one
  // good key line is not.
  file.unreadable = anything && !understood;
  return file;
}

std::string format_registry_file(const RegistryFile& file) {
  std::string out(header);
  for (const auto& line : file.leading) out += line + "\n";
  for (const auto& key : file.keys) {
    out += "\n" + key_line(key.path) + "\n";
    auto kept = key.kept.begin();
    // Shares one iterator across calls and writes every kept line whose position is at most
    // after_values. This relies on the kept lines being in non-decreasing order, which the parser
    // produces.
    const auto write_kept = [&](std::size_t after_values) {
      for (; kept != key.kept.end() && kept->after_values <= after_values; ++kept) out += kept->text + "\n";
    };
    // Kept lines that stood before the key's first value.
    write_kept(0);
    for (std::size_t index = 0; index < key.values.size(); ++index) {
      const auto& [name, value] = key.values[index];
      out += quoted_text(name) + "=";
      std::u16string text;
      // The dword form is used only for exactly four bytes; dwords of any other size fall through
      // to the hex form.
      if (value.type == RegistryType::dword && value.data.size() == 4) {
        std::uint32_t number = 0;
        // Assembles the bytes little-endian from the top, e.g. 02 01 00 00 gives 0x00000102 and
        // then "dword:00000102".
        for (int i = 3; i >= 0; --i) number = (number << 8) | std::to_integer<std::uint32_t>(value.data[i]);
        char hex[16];
        std::snprintf(hex, sizeof hex, "dword:%08x", number);
        out += hex;
      } else if (as_plain_text(value, text)) {
        out += quoted_text(text);
      } else {
        char prefix[24];
        std::snprintf(prefix, sizeof prefix, "hex(%x):", static_cast<unsigned>(value.type));
        out += prefix;
        for (size_t i = 0; i < value.data.size(); ++i) {
          char byte[4];
          // The first byte has no leading comma, e.g. 61,00,00.
          std::snprintf(byte, sizeof byte, i ? ",%02x" : "%02x", std::to_integer<unsigned>(value.data[i]));
          out += byte;
        }
      }
      out += "\n";
      write_kept(index + 1);
    }
    // SIZE_MAX flushes every remaining kept line, including any recorded after more values than
    // the key now has.
    write_kept(SIZE_MAX);
  }
  return out;
}

}  // namespace cadenzo::platform
