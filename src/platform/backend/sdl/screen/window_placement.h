#pragma once
// Where the device's window goes on the desktop: the zoom asked for, lowered to the
// largest that lets the whole window (its frame included) into the display's usable
// area (the desktop without its panels), and the window centred in that area, never
// past its top or left edge, so the title bar and the soft keys stay reachable.
#include "platform/window/types.h"

namespace cadenzo::platform {

// The desktop's frame around a window's client area, in desktop pixels.
struct WindowFrame {
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct WindowPlacement {
  int zoom = 1;
  Rect client;  // the window's client area on the desktop
};

// `usable` empty (the desktop could not say): the zoom as asked, placed at the origin.
WindowPlacement place_window(Size screen, int zoom, const Rect& usable, const WindowFrame& frame);

}  // namespace cadenzo::platform
