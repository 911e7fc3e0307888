/*
 * Collects names from source text with regular expressions, keeping each match's first capture
 * group after line comments are stripped. The per-file sets are merged, so duplicates collapse.
 * scan_sources reads every .cpp and .h file below a folder and applies one of the two scans to
 * each.
 */
#include "data/source_scan.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace cadenzo::testing_support {

namespace {

// Line comments hold examples, not lookups.
std::string without_comments(const std::string& source) {
  // "//" counts as a comment only at line start or after whitespace, so a "//" inside a literal
  // such as u"a//b" is kept. $1 restores the whitespace before it.
  static const std::regex comment(R"re((^|\s)//[^\n]*)re");
  return std::regex_replace(source, comment, "$1");
}

std::set<std::string> matches(const std::string& source, const std::regex& pattern) {
  const std::string code = without_comments(source);
  std::set<std::string> found;
  for (std::sregex_iterator it(code.begin(), code.end(), pattern), end; it != end; ++it) found.insert((*it)[1]);
  return found;
}

}  // namespace

std::set<std::string> language_keys_in(const std::string& source) {
  static const std::regex lookup(R"re(\btranslate\s*\(\s*u"([^"\\]+)")re");
  // A name must not start with '#' or a backslash, so soft-key slots are skipped.
  static const std::regex menu_item(R"re(u"([^"\\#][^"\\]*)"\s*,\s*u":\)")re");
  static const std::regex soft_key(R"re(u":\)"\s*,\s*u"([^"\\#][^"\\]*)")re");
  std::set<std::string> keys;
  for (const auto* pattern : {&lookup, &menu_item, &soft_key}) keys.merge(matches(source, *pattern));
  return keys;
}

std::set<std::string> skin_names_in(const std::string& source) {
  static const std::regex name(
      R"re(u"((?:Form(?!Template")|btn|frm|lst|panel|pb|chk|edt)[A-Z][A-Za-z0-9_]*|MenuMain)")re");
  return matches(source, name);
}

std::set<std::string> scan_sources(const std::filesystem::path& folder,
                                   std::set<std::string> (*scan)(const std::string&)) {
  std::set<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const auto extension = entry.path().extension();
    // Directories and other non-regular entries are skipped before any file is opened.
    if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    found.merge(scan(text.str()));
  }
  return found;
}

}  // namespace cadenzo::testing_support
