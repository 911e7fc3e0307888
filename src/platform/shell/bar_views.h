#pragma once
// The navigation bar at the top and the menu bar at the bottom: where their parts lie
// (layout, no drawing), how they are painted, and what a point hits. UI thread only.
#include <string>
#include <vector>

#include "platform/gfx/drawing_context.h"
#include "platform/shell/shell_theme.h"
#include "platform/window/types.h"

namespace cadenzo::platform {

struct NavigationBarLayout {
  Rect bar;
  Rect caption;
  Rect ok_button;  // empty while no OK button is asked for
};

NavigationBarLayout layout_navigation_bar(const ShellTheme& theme, const Rect& bar, bool ok_shown);
void paint_navigation_bar(DrawingContext& dc, const ShellTheme& theme, const NavigationBarLayout& layout,
                          std::u16string_view caption, bool ok_pressed);

struct MenuBarKey {
  int button = -1;  // index of the bar's button
  Rect rect;
  std::u16string text;
  bool enabled = true;
  bool drop_down = false;
};

struct MenuBarLayout {
  Rect bar;
  bool soft_keys = false;
  std::vector<MenuBarKey> keys;  // soft keys: at most two, left then right
};

// The keys of `menu_bar` (none: an empty bar). Soft keys split the bar in halves;
// classic buttons sit side by side from the left, sized to their text.
MenuBarLayout layout_menu_bar(const ShellTheme& theme, const Rect& bar, WindowHandle menu_bar, bool soft_keys);
void paint_menu_bar(DrawingContext& dc, const ShellTheme& theme, const MenuBarLayout& layout, int pressed_key);
// A soft key's label as drawn in its half: in the bar's font when it fits, else in the
// smaller font, cut with "…" if it still does not.
struct SoftKeyLabel {
  const GlyphFont* font = nullptr;
  std::u16string text;
};
SoftKeyLabel fit_soft_key_label(const ShellTheme& theme, const std::u16string& text, const Rect& half);
// Index into layout.keys, or -1.
int hit_menu_bar(const MenuBarLayout& layout, Point screen_point);

}  // namespace cadenzo::platform
