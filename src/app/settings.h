#pragma once
// The settings file: the file browser's folder and selection, and the values of other
// parts (how ring tones are made), stored as those parts give them.
//
// A program run from a folder it may write (its build folder) keeps
// "%app_path%/Settings.ini", as the handheld does. An installed program, or one whose
// folder is read-only, never writes there: the user's own file is
// "$XDG_CONFIG_HOME/cadenzo/Settings.ini", and a Settings.ini in the program's folder,
// when there is one, is still read first, its values standing where the user's own
// file has none.
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include "base/wide_string.h"
#include "workflow/browser/browser_settings.h"

namespace cadenzo {

inline constexpr WStringView settings_file_path = u"%app_path%/Settings.ini";

struct SettingsLocation {
  SettingsLocation(WString own_file, WString defaults_file = {})
      : own(std::move(own_file)), defaults(std::move(defaults_file)) {}
  WString own;       // read, and the only file written
  WString defaults;  // read first when not empty
};

// Where this program keeps its settings (see above); makes the user's config folder
// when that is where they go.
SettingsLocation settings_location();

// Before the settings are first read: the user's own file when it is there but cannot
// be read (too large, or not text) is moved aside to "Settings.ini.damaged-STAMP" (the
// local time), so that nothing written later replaces it; its new name. Nothing when
// the file is fine, absent, or could not be moved (then it is not written over either).
std::optional<WString> set_aside_damaged_settings(const SettingsLocation& where = settings_location());

// Without a stored folder (a first start) the browser opens first_start_folder();
// a stored folder that no longer exists is the browser's business (it shows the root).
void load_settings(BrowserSettings& browser, const SettingsLocation& where = settings_location());
// The user's music folder (XDG), else the home folder, as a device path.
WString first_start_folder();
// An empty value (or one blank) is not written; when nothing is written the file
// keeps its old contents.
void save_settings(const BrowserSettings& browser, const SettingsLocation& where = settings_location());
// With other parts' values as well: the file is written whole, once.
void save_settings(const BrowserSettings& browser, const std::vector<std::pair<WStringView, WString>>& values,
                   const SettingsLocation& where = settings_location());

// Values by key, each empty when the file has none.
std::vector<WString> load_settings_values(std::initializer_list<WStringView> keys,
                                          const SettingsLocation& where = settings_location());

}  // namespace cadenzo
