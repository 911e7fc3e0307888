#pragma once
// Choosing the language at start-up and switching it from the menu. A language is a
// file "<name>.lng" beside the program; the user's choice is kept in the registry
// value "Language" under the program's key and display name.
#include <optional>
#include <string>
#include <vector>

#include "base/wide_string.h"

namespace cadenzo {

class Properties;

// The registry key of the language choice, for a display name such as "XAMO Cadenzo".
WString language_registry_key(WStringView display_name);

// The device's user-interface language in capitals ("ENGLISH", "GERMAN", ...), from
// LC_ALL, LC_MESSAGES or LANG; empty when it has no name.
WString device_language_name();

// A language file that is there but cannot be used, and why in the check's words
// ("not text (...)", "larger than 8 MB (...)").
struct RefusedLanguage {
  WString path;
  std::string reason;
};

// Tries the registry's choice, the device language, "english", then every "*.lng"
// beside the program; the first that loads wins. A choice without a file falls through
// to the next. A choice whose file is there but cannot be used is logged and given in
// `refused` (when asked for), and English is taken in its place, never another language. False when no
// language loads.
bool choose_language(Properties& properties, WStringView display_name,
                     std::optional<RefusedLanguage>* refused = nullptr);

// Handles a menu command "Language#<name>": loads that language and remembers it.
// False for other commands, for the current language, and when the file does not load;
// a file that is there but cannot be used is logged and given in `refused`, and the
// current language stays.
bool switch_language(Properties& properties, WStringView display_name, WStringView command,
                     std::optional<RefusedLanguage>* refused = nullptr);

// What the user is told about a refused language file, in the loaded language: the
// file's name and why, and with `english_instead` that English is shown in its place.
WString refused_language_text(const Properties& properties, const RefusedLanguage& refused, bool english_instead);

struct LanguageMenuEntry {
  WString command;  // "Language#<name>"
  WString title;    // the language's name in its own words ("Language_name"), else the file's
  bool checked;     // the current language (compared without case)
};
// The language submenu's items, sorted; empty when fewer than two languages exist.
std::vector<LanguageMenuEntry> language_menu_entries(const Properties& properties);

}  // namespace cadenzo
