#pragma once
// The settings file "%app_path%/Settings.ini": the file browser's folder and selection.
#include "base/wide_string.h"

namespace cadenzo {

inline constexpr WStringView settings_file_path = u"%app_path%/Settings.ini";

// What the settings are read into and taken from: the main form's file browser.
class BrowserSettings {
 public:
  virtual ~BrowserSettings() = default;
  virtual void open_folder(WStringView folder) = 0;  // empty: the device root
  virtual void select_path(WStringView path) = 0;
  virtual WString current_folder() const = 0;
  virtual WString selected_path() const = 0;  // empty when nothing is selected
};

// Without a stored folder (a first start) the browser opens first_start_folder();
// a stored folder that no longer exists is the browser's business (it shows the root).
void load_settings(BrowserSettings& browser, WStringView path = settings_file_path);
// The user's music folder (XDG), else the home folder, as a device path.
WString first_start_folder();
// An empty value (or one blank) is not written; when nothing is written the file
// keeps its old contents.
void save_settings(const BrowserSettings& browser, WStringView path = settings_file_path);

}  // namespace cadenzo
