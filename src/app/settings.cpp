/*
 * Reads and writes the settings as ini files. settings_location picks the user's file and, when
 * the program is installed or its folder cannot be written, a defaults file beside the program.
 * set_aside_damaged_settings renames a user file that IniFile refuses. The loaders look each key
 * up in the user's file, with the defaults file's value as fallback. Values are set only on the
 * user's file; the defaults file is opened only when its path is not empty.
 */
#include "app/settings.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "base/host_path.h"
#include "base/ini_file.h"
#include "base/log.h"
#include "base/path_macros.h"
#include "files/path_text.h"
#include "platform/system/host_folders.h"

namespace cadenzo {

namespace {

// The user's value, else the program folder's.
WString layered(IniFile& own, IniFile* defaults, WStringView key) {
  // With no defaults file, or a key missing from it, the fallback is empty, so a key absent from
  // both gives an empty string.
  const WString fallback = defaults ? defaults->get(key, u"") : WString();
  return own.get(key, fallback);
}

}  // namespace

SettingsLocation settings_location() {
  const WString beside_program = expand_path(settings_file_path);
  const bool installed = platform::installed_data_folder().has_value();
  // Only an uninstalled program whose folder can be written keeps its file beside itself, with no
  // defaults layer.
  if (!installed && platform::is_writable_folder(to_host_path(files::parent(beside_program)))) {
    return SettingsLocation(beside_program);
  }
  const auto folder = platform::config_folder();
  // A config folder that fails the check is only logged; its Settings.ini is still returned and
  // used.
  if (!platform::ensure_private_folder(folder)) {
    get_log() << "ERROR: settings_location the config folder is not this user's own: "
              << from_host_path(folder.string()) << "\n";
  }
  return SettingsLocation(from_host_path((folder / "Settings.ini").string()), beside_program);
}

std::optional<WString> set_aside_damaged_settings(const SettingsLocation& where) {
  if (!IniFile(where.own).refused()) return std::nullopt;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string file = to_host_path(where.own);
  std::string aside = file + ".damaged-" + stamp;
  std::error_code error;
  // While the stamped name is taken, the loop tries "-2", "-3" and so on up to "-99". If "-99" is
  // taken too, the check below leaves the file where it is.
  for (int n = 2; std::filesystem::exists(aside, error) && n < 100; ++n)
    aside = file + ".damaged-" + stamp + "-" + std::to_string(n);
  if (std::filesystem::exists(aside, error) || std::rename(file.c_str(), aside.c_str()) != 0) {
    get_log() << "ERROR: set_aside_damaged_settings not moved path=" << where.own << "\n";
    return std::nullopt;
  }
  get_log() << "set_aside_damaged_settings path=" << where.own << " kept_as=" << from_host_path(aside) << "\n";
  return from_host_path(aside);
}

void load_settings(BrowserSettings& browser, const SettingsLocation& where) {
  IniFile own(where.own);
  std::optional<IniFile> defaults;
  if (!where.defaults.empty()) defaults.emplace(where.defaults);
  IniFile* fallback = defaults ? &*defaults : nullptr;
  // Each key is layered on its own, so the folder may come from the defaults file while the
  // selection comes from the user's.
  const WString folder = layered(own, fallback, u"CurrentFolder");
  const WString selected = layered(own, fallback, u"SelectedPath");
  // On the desktop the device's root is the host's, full of system folders: a first
  // start shows the user's music instead.
  browser.open_folder(folder.empty() ? first_start_folder() : folder);
  // The selection is applied after the folder is opened, even when it is empty.
  browser.select_path(selected);
}

WString first_start_folder() { return from_host_path(platform::music_folder().string()); }

void save_settings(const BrowserSettings& browser, const SettingsLocation& where) { save_settings(browser, {}, where); }

void save_settings(const BrowserSettings& browser, const std::vector<std::pair<WStringView, WString>>& values,
                   const SettingsLocation& where) {
  // Only the user's file is touched; the browser's two keys are set before the other parts'
  // values.
  IniFile file(where.own);
  file.set(u"CurrentFolder", browser.current_folder());
  file.set(u"SelectedPath", browser.selected_path());
  for (const auto& [key, value] : values) file.set(key, value);
}

std::vector<WString> load_settings_values(std::initializer_list<WStringView> keys, const SettingsLocation& where) {
  IniFile own(where.own);
  std::optional<IniFile> defaults;
  if (!where.defaults.empty()) defaults.emplace(where.defaults);
  IniFile* fallback = defaults ? &*defaults : nullptr;
  std::vector<WString> values;
  // One value per key, in the order of keys, so callers take them by position; a key found in
  // neither file gives an empty string.
  for (const WStringView key : keys) values.push_back(layered(own, fallback, key));
  return values;
}

}  // namespace cadenzo
