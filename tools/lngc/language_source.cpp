/*
 * Turns a language file's UTF-8 source into the UTF-16LE file the program reads.
 * read_language_source splits the text into lines, checks each one, and keeps entries as written,
 * dropping blank and comment lines. to_language_file then writes the kept lines after the FF FE
 * mark, each ended by CR LF.
 */
#include "tools/lngc/language_source.h"

#include <set>

#include "platform/system/utf.h"

namespace cadenzo::lngc {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The key as the program's reader takes it: up to the first white space or "=".
std::string key_of(const std::string& line) {
  size_t start = 0;
  while (start < line.size() && is_blank(line[start])) ++start;
  size_t end = start;
  while (end < line.size() && !is_blank(line[end]) && line[end] != '=') ++end;
  return line.substr(start, end - start);
}

}  // namespace

bool read_language_source(const std::string& text, const std::string& file_name, LanguageSource& source,
                          std::string& error) {
  source.lines.clear();
  std::set<std::string> keys;
  size_t start = 0;
  // A final newline ends the loop without adding an empty line, because start then equals the
  // text's size.
  for (int number = 1; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    // Dropping the CR makes CR LF sources read like LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto where = file_name + ":" + std::to_string(number) + ": ";
    // A line counts as UTF-8 only if converting it to UTF-16 and back gives the same bytes.
    if (platform::utf16_to_utf8(platform::utf8_to_utf16(line)) != line) {
      error = where + "not UTF-8 text";
      return false;
    }
    // Blank lines and lines whose first non-blank character is # are skipped before any key check.
    if (line.find_first_not_of(" \t") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
    const std::string key = key_of(line);
    if (key.empty()) {
      error = where + "a line without a key";
      return false;
    }
    if (!keys.insert(key).second) {
      error = where + "the key " + key + " is given twice";
      return false;
    }
    source.lines.push_back(line);
  }
  return true;
}

std::string to_language_file(const LanguageSource& source) {
  std::string out = "\xFF\xFE";
  for (const auto& line : source.lines) {
    for (const char16_t unit : platform::utf8_to_utf16(line) + u"\r\n") {
      // Low byte first: U+0416 is written as 16 04.
      out += static_cast<char>(unit & 0xFF);
      out += static_cast<char>(unit >> 8);
    }
  }
  return out;
}

}  // namespace cadenzo::lngc
