#pragma once
// Where ring tones are saved: the documents folder on a Smartphone, the Rings folder
// under the system's folder otherwise (on the desktop: ~/.local/share/cadenzo/Rings).
#include "base/wide_string.h"

namespace cadenzo {

// Expanded; not created.
WString ringtone_folder();

}  // namespace cadenzo
