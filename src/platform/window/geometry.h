#pragma once
// Where windows are on the screen: client and screen coordinates, and which window
// lies under a point. Safe from any thread (answers reflect the moment of the call).
#include "platform/window/types.h"

namespace cadenzo::platform {

// The client area: (0, 0) to the window's size.
Rect client_rect(WindowHandle window);
Point client_to_screen(WindowHandle window, Point p);
Point screen_to_client(WindowHandle window, Point p);
// The window's rectangle in screen coordinates, children included.
Rect screen_rect(WindowHandle window);

// The visible window under a screen point: the topmost visible top-level window of
// this process that contains it, then its deepest visible child there. None outside.
WindowHandle window_from_point(Point screen_point);

}  // namespace cadenzo::platform
