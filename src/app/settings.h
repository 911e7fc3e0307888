#pragma once
// The settings file "%app_path%/Settings.ini": the file browser's folder and selection.
#include "base/wide_string.h"
#include "workflow/browser/browser_settings.h"

namespace cadenzo {

inline constexpr WStringView settings_file_path = u"%app_path%/Settings.ini";

// Without a stored folder (a first start) the browser opens first_start_folder();
// a stored folder that no longer exists is the browser's business (it shows the root).
void load_settings(BrowserSettings& browser, WStringView path = settings_file_path);
// The user's music folder (XDG), else the home folder, as a device path.
WString first_start_folder();
// An empty value (or one blank) is not written; when nothing is written the file
// keeps its old contents.
void save_settings(const BrowserSettings& browser, WStringView path = settings_file_path);

}  // namespace cadenzo
