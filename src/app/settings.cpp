#include "app/settings.h"

#include "base/host_path.h"
#include "base/ini_file.h"
#include "platform/system/host_folders.h"

namespace cadenzo {

void load_settings(BrowserSettings& browser, WStringView path) {
  IniFile file(path);
  const WString folder = file.get(u"CurrentFolder", u"");
  const WString selected = file.get(u"SelectedPath", u"");
  // On the desktop the device's root is the host's, full of system folders: a first
  // start shows the user's music instead.
  browser.open_folder(folder.empty() ? first_start_folder() : folder);
  browser.select_path(selected);
}

WString first_start_folder() { return from_host_path(platform::music_folder().string()); }

void save_settings(const BrowserSettings& browser, WStringView path) {
  IniFile file(path);
  file.set(u"CurrentFolder", browser.current_folder());
  file.set(u"SelectedPath", browser.selected_path());
}

}  // namespace cadenzo
