#pragma once
// Activation, keyboard focus and pointer capture: one of each per process, all on
// the UI thread. Changes send the device's messages, in the device's order:
//   activation: activate(0, new) to the old window, then activate(1, old) to the new;
//               afterwards the focus moves into the new window unless its activate
//               handler put it there already;
//   focus:      kill_focus(new) to the old window, then set_focus(old) to the new;
//               focusing a window inside another top-level window activates that first;
//   capture:    capture_changed(lparam = new) to the window losing it.
// Windows that have been destroyed drop out: the getters never return them.
#include "platform/window/types.h"

namespace cadenzo::platform {

// Makes the top-level window (or the top-level window holding it) the active one and
// returns the previous one. A hidden or disabled window is not activated (the
// current one is returned and nothing changes). None deactivates.
WindowHandle set_active_window(WindowHandle window);
WindowHandle active_window();

// Gives the window the keyboard focus; returns the previous focus. Refused (returning
// none, nothing changed) for a window that is gone or disabled. None clears it.
WindowHandle set_focus(WindowHandle window);
WindowHandle focus_window();

// Pointer input goes to the capturing window until release. Returns the previous one.
WindowHandle set_capture(WindowHandle window);
bool release_capture();
WindowHandle capture_window();

// The top-level window holding `window` (itself for a top-level one).
WindowHandle top_level_ancestor(WindowHandle window);
// True when `window` is `ancestor` or lies inside it.
bool is_within(WindowHandle window, WindowHandle ancestor);

}  // namespace cadenzo::platform
