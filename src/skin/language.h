#pragma once
// Choosing the language at start-up and switching it from the menu. A language is a
// file "<name>.lng" beside the program; the user's choice is kept in the registry
// value "Language" under the program's key and display name.
#include <vector>

#include "base/wide_string.h"

namespace cadenzo {

class Properties;

// The registry key of the language choice, for a display name such as "XAMO Cadenzo".
WString language_registry_key(WStringView display_name);

// The device's user-interface language in capitals ("ENGLISH", "GERMAN", ...), from
// LC_ALL, LC_MESSAGES or LANG; empty when it has no name.
WString device_language_name();

// Tries the registry's choice, the device language, "english", then every "*.lng"
// beside the program; the first that loads wins. False when none does.
bool choose_language(Properties& properties, WStringView display_name);

// Handles a menu command "Language#<name>": loads that language and remembers it.
// False for other commands, for the current language, and when the file does not load.
bool switch_language(Properties& properties, WStringView display_name, WStringView command);

struct LanguageMenuEntry {
  WString command;  // "Language#<name>"
  WString title;    // the language's name in its own words ("Language_name"), else the file's
  bool checked;     // the current language (compared without case)
};
// The language submenu's items, sorted; empty when fewer than two languages exist.
std::vector<LanguageMenuEntry> language_menu_entries(const Properties& properties);

}  // namespace cadenzo
