#pragma once
// How a device path is shown to the user: the desktop's way, never the device spelling
// that stays inside the program (registry, settings). "/" between the parts, the home
// folder as "~" ("~/Music/Podcasts"), a "\" inside a host name as itself, and bytes of a
// name that are not UTF-8 as "\uFFFD".
#include "base/wide_string.h"

namespace cadenzo::files {

WString display_path(WStringView device_path);
// The last part of display_path: a file's or folder's name, "~" for the home folder,
// "/" for the root.
WString display_name(WStringView device_path);

}  // namespace cadenzo::files
