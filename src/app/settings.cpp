#include "app/settings.h"

#include "base/ini_file.h"

namespace cadenzo {

void load_settings(BrowserSettings& browser, WStringView path) {
  IniFile file(path);
  const WString folder = file.get(u"CurrentFolder", u"");
  const WString selected = file.get(u"SelectedPath", u"");
  browser.open_folder(folder);
  browser.select_path(selected);
}

void save_settings(const BrowserSettings& browser, WStringView path) {
  IniFile file(path);
  file.set(u"CurrentFolder", browser.current_folder());
  file.set(u"SelectedPath", browser.selected_path());
}

}  // namespace cadenzo
