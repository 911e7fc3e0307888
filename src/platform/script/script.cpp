/*
 * Turns the text of a headless script into checked ScriptSteps and resolves key names for key
 * steps. parse_script goes line by line: it skips blank and '#' lines, splits the rest into words
 * with split_words, and validates them with check. The first bad line stops parsing with an error
 * carrying its line number. check only accepts word counts and forms the runner relies on, so the
 * runner can index words and convert numbers without checking again. parse_script_dword and
 * key_chord are used both here while checking and again when the step is performed.
 */
#include "platform/script/script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <map>
#include <regex>

#include "platform/window/virtual_keys.h"

namespace cadenzo::platform {

namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  // ASCII letters only; other bytes, including UTF-8 sequences, are unchanged.
  for (auto& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// Blanks are space, tab and CR. A quoted word may be empty or contain blanks; a backslash takes
// the next character literally, so \" gives " and \n gives n. A quote inside an unquoted word is
// kept, e.g. a"b stays a"b. Words are appended to words.
bool split_words(std::string_view line, std::vector<std::string>& words, std::string& error) {
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"') {
      ++i;
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // A backslash that ends the line is kept as text, and the then-missing closing quote fails
        // the line.
        if (c == '\\' && i < line.size()) {
          word += line[i++];
        } else {
          word += c;
        }
      }
      if (!closed) {
        error = "text without its closing quote";
        return false;
      }
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return true;
}

// A screen position: whole numbers within a range no screen comes near, so arithmetic
// on them cannot overflow.
bool is_int(const std::string& s) {
  // from_chars accepts no blanks or leading '+', and the whole word must be consumed: "-5" passes,
  // "12px" fails.
  int value = 0;
  auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  return error == std::errc() && end == s.data() + s.size() && value >= -max_script_coordinate &&
         value <= max_script_coordinate;
}

bool is_seconds(const std::string& s) {
  char* end = nullptr;
  // strtod reports an empty string as fully consumed, so it is rejected explicitly. Forms such as
  // "1.5" or "1e2" are accepted, within 0 to 3600 seconds.
  const double value = std::strtod(s.c_str(), &end);
  return !s.empty() && end == s.c_str() + s.size() && value >= 0 && value <= 3600;
}

bool is_colour(const std::string& s) {
  // Exactly six hex digits in either case, with no leading '#'.
  return s.size() == 6 &&
         std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

bool is_control_state(const std::string& s) {
  for (const char* state : {"visible", "hidden", "enabled", "disabled", "focused", "checked", "unchecked"}) {
    if (s == state) return true;
  }
  return false;
}

// Checks a step's words; returns the complaint, empty when it is fine.
std::string check(const std::vector<std::string>& w) {
  // parse_script calls this only for lines with a non-blank character, so at least one word
  // exists; a line of just "" gives an empty verb and the unknown-step complaint. n counts the
  // words after the verb.
  const std::string verb = w[0];
  const std::size_t n = w.size() - 1;
  auto ints = [&](std::size_t from, std::size_t count) {
    for (std::size_t i = from; i < from + count; ++i) {
      if (!is_int(w[i])) return false;
    }
    return true;
  };
  // The control forms of tap and hold are tried first, so "tap control OK" is not rejected as bad
  // coordinates; "tap control" alone falls through to "tap needs X Y".
  const bool on_control = n >= 2 && w[1] == "control";
  if (verb == "tap" && on_control) return n == 2 ? "" : "tap control needs NAME";
  if (verb == "press") return on_control && n == 2 ? "" : "press needs control NAME";
  if (verb == "choose") return n == 1 ? "" : "choose needs one quoted caption";
  if (verb == "menu") return n == 1 ? "" : "menu needs one quoted caption";
  if (verb == "hold" && on_control) {
    return n == 2 || (n == 3 && is_seconds(w[3])) ? "" : "hold control needs NAME [SECONDS]";
  }
  if (verb == "tap") return n == 2 && ints(1, 2) ? "" : "tap needs X Y";
  if (verb == "hold") return (n == 2 || (n == 3 && is_seconds(w[3]))) && ints(1, 2) ? "" : "hold needs X Y [SECONDS]";
  if (verb == "drag") return n == 4 && ints(1, 4) ? "" : "drag needs X1 Y1 X2 Y2";
  if (verb == "key") return n == 1 && !key_chord(w[1]).empty() ? "" : "key needs a known key name";
  if (verb == "text") return n == 1 ? "" : "text needs one quoted text";
  if (verb == "drop") return n == 1 ? "" : "drop needs PATH";
  if (verb == "rotate" || verb == "quit") return n == 0 ? "" : verb + " takes nothing";
  if (verb == "screenshot") {
    return n == 1 || (n == 3 && w[1] == "control") ? "" : "screenshot needs FILE or control NAME FILE";
  }
  if (verb == "wait") {
    if (n == 1 && is_seconds(w[1])) return "";
    // Each wait form checks the word count before reading the words it names.
    if (w.size() >= 3 && w[1] == "form" && (n == 2 || (n == 3 && is_seconds(w[3])))) return "";
    if (w.size() >= 4 && w[1] == "control" && (w[3] == "visible" || w[3] == "hidden") &&
        (n == 3 || (n == 4 && is_seconds(w[4])))) {
      return "";
    }
    if ((w.size() >= 3 && (w[1] == "log" || w[1] == "file")) && (n == 2 || (n == 3 && is_seconds(w[3])))) return "";
    // The first number is the target time, the optional second one the limit; both must be 0 to
    // 3600.
    if (w.size() >= 3 && w[1] == "position" && is_seconds(w[2]) && (n == 2 || (n == 3 && is_seconds(w[3])))) {
      return "";
    }
    if (w.size() >= 2 && w[1] == "settled" && (n == 1 || (n == 2 && is_seconds(w[2])))) return "";
    return "wait needs SECONDS, log \"TEXT\" [SECONDS], file PATH [SECONDS], form NAME [SECONDS], control NAME "
           "visible|hidden [SECONDS], position SECONDS [SECONDS] or settled [SECONDS]";
  }
  if (verb == "registry") {
    std::uint32_t number = 0;
    if (n == 4 && w[3] == "dword" && parse_script_dword(w[4], number)) return "";
    // The string may be any single word, quoted or not.
    if (n == 4 && w[3] == "string") return "";
    return "registry needs KEY VALUE dword N (0 to 4294967295, or 0x hex) or KEY VALUE string TEXT";
  }
  if (verb == "expect") {
    if (n == 2 && (w[1] == "file" || w[1] == "no-file" || w[1] == "log")) return "";
    if (n == 4 && w[1] == "pixel" && ints(2, 2) && is_colour(w[4])) return "";
    if (n == 3 && w[1] == "text") return "";
    if (n == 4 && w[1] == "text" && w[3] == "matches") {
      try {
        // Compiled only to see whether it throws; the runner compiles it again when the step runs.
        const std::regex valid(w[4], std::regex::ECMAScript);  // or throws
        return "";
      } catch (const std::regex_error&) {
        return "expect text NAME matches needs a regular expression; \"" + w[4] + "\" is none";
      }
    }
    if (n == 3 && w[1] == "control" && is_control_state(w[3])) return "";
    return "expect needs file PATH, no-file PATH, log \"TEXT\", pixel X Y RRGGBB, text NAME \"TEXT\", text NAME "
           "matches \"REGEX\" or control NAME "
           "visible|hidden|enabled|disabled|focused|checked|unchecked";
  }
  return "unknown step '" + verb + "'";
}

}  // namespace

// Decimal, or hex after 0x or 0X, e.g. "0x10" gives 16 and "010" gives 10. from_chars rejects
// signs and values above 4294967295. "0x" alone is too short for the hex branch, parses as "0" in
// base 10 and fails because 'x' is left over. begin != end rejects empty text.
bool parse_script_dword(const std::string& text, std::uint32_t& value) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    begin += 2;
    base = 16;
  }
  auto [stop, error] = std::from_chars(begin, end, value, base);
  return error == std::errc() && stop == end && begin != end;
}

std::optional<std::vector<ScriptStep>> parse_script(std::string_view text, std::string& error) {
  std::vector<ScriptStep> steps;
  int number = 0;
  std::size_t start = 0;
  // Using <= reads a last line without a newline and handles empty text. number counts every line,
  // blank and comment ones too, so error numbers match the file.
  while (start <= text.size()) {
    const auto end = text.find('\n', start);
    // npos as the length takes the rest of the text.
    const std::string_view line = text.substr(start, end == std::string_view::npos ? end : end - start);
    ++number;
    ScriptStep step;
    step.line = number;
    step.source = std::string(line);
    std::string complaint;
    const auto first = line.find_first_not_of(" \t\r");
    // Only a '#' that is the first non-blank character makes a comment; later on a line it is part
    // of a word.
    if (first != std::string_view::npos && line[first] != '#') {
      if (!split_words(line, step.words, complaint)) {
        error = "line " + std::to_string(number) + ": " + complaint;
        return std::nullopt;
      }
      complaint = check(step.words);
      if (!complaint.empty()) {
        error = "line " + std::to_string(number) + ": " + complaint;
        return std::nullopt;
      }
      steps.push_back(std::move(step));
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return steps;
}

// The table is tried first, then a single letter, a digit, or F1 to F12. Letters and digits are
// offsets from vk::letter_a and vk::digit_0, e.g. "C" gives letter_a + 2; "f10" gives f1 + 9.
// "f0", "f13" and "f" give 0, which key_chord treats as unknown.
std::uint32_t key_from_name(std::string_view name) {
  static const std::map<std::string, std::uint32_t> names = {
      {"left", vk::left},     {"right", vk::right},    {"up", vk::up},       {"down", vk::down},
      {"enter", vk::enter},   {"return", vk::enter},   {"esc", vk::escape},  {"escape", vk::escape},
      {"tab", vk::tab},       {"backspace", vk::back}, {"delete", vk::del},  {"del", vk::del},
      {"insert", vk::insert}, {"home", vk::home},      {"end", vk::end},     {"pageup", vk::prior},
      {"pagedown", vk::next}, {"space", vk::space},    {"shift", vk::shift}, {"ctrl", vk::control},
      {"alt", vk::menu},      {"menu", vk::apps},      {"softleft", vk::f1}, {"softright", vk::f1 + 1},
      {"back", vk::escape},   {"talk", vk::f3},        {"hangup", vk::f4},   {"rotate", vk::f1 + 8},
  };
  const std::string key = lower(name);
  if (auto it = names.find(key); it != names.end()) return it->second;
  if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') return vk::letter_a + (key[0] - 'a');
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return vk::digit_0 + (key[0] - '0');
  if (key.size() >= 2 && key[0] == 'f') {
    int n = 0;
    auto [end, error] = std::from_chars(key.data() + 1, key.data() + key.size(), n);
    if (error == std::errc() && end == key.data() + key.size() && n >= 1 && n <= 12) {
      return vk::f1 + static_cast<std::uint32_t>(n - 1);
    }
  }
  return 0;
}

std::vector<std::uint32_t> key_chord(std::string_view names) {
  std::vector<std::uint32_t> keys;
  std::size_t start = 0;
  // Every '+'-separated piece must be a known name, and the loop reads until the text ends, so
  // "Shift+" yields an empty last name and fails the whole chord.
  while (start <= names.size()) {
    auto plus = names.find('+', start);
    // A lone "+" is not a key name here; "Shift++" is not supported either.
    const std::string_view name = names.substr(start, plus == std::string_view::npos ? plus : plus - start);
    const std::uint32_t key = key_from_name(name);
    if (!key) return {};
    keys.push_back(key);
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  return keys;
}

}  // namespace cadenzo::platform
