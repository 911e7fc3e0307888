/*
 * Converts between a list of words and one command-line text. join_command_line quotes only the
 * words that need it and escapes quotes with backslashes. split_command_line reverses this by
 * tracking the quoted state and counting each run of backslashes.
 */
#include "base/command_line.h"

namespace cadenzo {

namespace {

bool is_blank(char16_t c) { return c == u' ' || c == u'\t'; }

bool needs_quotes(WStringView word) {
  // An empty word is quoted because it would otherwise vanish between two blanks and be lost when
  // split.
  if (word.empty()) return true;
  for (char16_t c : word) {
    if (is_blank(c) || c == u'"') return true;
  }
  return false;
}

}  // namespace

WString join_command_line(const std::vector<WString>& words) {
  WString line;
  for (const WString& word : words) {
    if (!line.empty()) line += u' ';
    if (!needs_quotes(word)) {
      line += word;
      continue;
    }
    line += u'"';
    std::size_t backslashes = 0;
    for (char16_t c : word) {
      if (c == u'\\') {
        ++backslashes;
        continue;
      }
      // Backslashes before a quote (the word's own, or the closing one) are doubled.
      if (c == u'"') {
        // Example: the word a\"b gives a\\\"b, because 2*1+1 = 3 backslashes are written: two for
        // the backslash and one escaping the quote.
        line.append(2 * backslashes + 1, u'\\');
      } else {
        line.append(backslashes, u'\\');
      }
      backslashes = 0;
      line += c;
    }
    // Trailing backslashes are doubled because the closing quote follows them.
    line.append(2 * backslashes, u'\\');
    line += u'"';
  }
  return line;
}

std::vector<WString> split_command_line(WStringView line) {
  std::vector<WString> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    if (i == line.size()) break;
    WString word;
    bool quoted = false;
    while (i < line.size() && (quoted || !is_blank(line[i]))) {
      if (line[i] == u'\\') {
        std::size_t backslashes = 0;
        while (i < line.size() && line[i] == u'\\') {
          ++backslashes;
          ++i;
        }
        if (i < line.size() && line[i] == u'"') {
          // An odd run before a quote leaves one escape for a literal quote, so 3 backslashes and
          // a quote give \". An even run lets the quote toggle the quoted state.
          word.append(backslashes / 2, u'\\');
          if (backslashes % 2 == 1) {
            word += u'"';
            ++i;
          }
        } else {
          word.append(backslashes, u'\\');
        }
      } else if (line[i] == u'"') {
        quoted = !quoted;
        ++i;
      } else {
        word += line[i++];
      }
    }
    words.push_back(std::move(word));
  }
  return words;
}

}  // namespace cadenzo
