#pragma once
// The work area of the device's screen as it is now: where a full-screen form goes,
// below the top bar and above the menu bar, less the input panel when it is up.
// UI thread.
#include "platform/window/types.h"

namespace cadenzo {

platform::Rect current_work_area();

}  // namespace cadenzo
