#pragma once
// The demonstration's windows: three stacked top-level windows showing text in
// several fonts, sizes and placements and a masked blit, plus the native edit box.
#include "platform/window/types.h"

namespace cadenzo::shell_demo {

struct DemoWindows {
  platform::WindowHandle main;     // the back one: fonts, masked sprite, the edit box
  platform::WindowHandle notes;    // the middle one: text placements
  platform::WindowHandle palette;  // the small front one: colours
  platform::WindowHandle edit;
};

// Creates the windows on the work area (between the bars). `procedure` receives what
// the windows do not handle themselves (commands, keys).
DemoWindows create_demo_windows(const platform::WindowProcedure& fallback);

// Where things are inside the main window, for tests.
inline constexpr int sprite_x = 12;              // the sprite's top-left in main's client area,
inline constexpr int sprite_y_from_bottom = 72;  // measured from its bottom edge
inline constexpr int sprite_size = 48;

}  // namespace cadenzo::shell_demo
