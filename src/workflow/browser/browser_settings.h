#pragma once
// The file browser's part of the settings file: its folder and selection.
#include "base/wide_string.h"

namespace cadenzo {

// What the settings are read into and taken from: the main form's file browser.
class BrowserSettings {
 public:
  virtual ~BrowserSettings() = default;
  virtual void open_folder(WStringView folder) = 0;  // empty: the device root
  virtual void select_path(WStringView path) = 0;
  virtual WString current_folder() const = 0;
  virtual WString selected_path() const = 0;  // empty when nothing is selected
};

}  // namespace cadenzo
