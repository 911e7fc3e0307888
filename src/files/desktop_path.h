#pragma once
// Paths as the desktop shows them to people: the host's spelling with "/", the home
// folder as "~" ("~/Music/Rings"). Inside the program paths keep the device's spelling.
#include "base/wide_string.h"

namespace cadenzo::files {

WString desktop_path(WStringView device_path);

}  // namespace cadenzo::files
