/*
 * Maps between client and screen coordinates by adding each window's origin up the chain of child
 * windows to the first top-level one. Finds the window under a point by searching the top-level
 * windows first, then ever deeper children.
 */
#include "platform/window/geometry.h"

#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace cadenzo::platform {

namespace {
constexpr int max_depth = 64;  // a parent chain longer than this is a cycle
}

Rect client_rect(WindowHandle window) {
  const Rect r = window_rect(window);
  return {0, 0, r.width(), r.height()};
}

Point client_to_screen(WindowHandle window, Point p) {
  // A child's rectangle is relative to its parent's client area, and a top-level one is on the
  // screen. A child at (10, 20) in a top-level window at (100, 50) therefore has its client (0, 0)
  // at (110, 70).
  for (int depth = 0; window && depth < max_depth; ++depth) {
    const Rect r = window_rect(window);
    p.x += r.left;
    p.y += r.top;
    if (!(window_style_flags(window) & window_style::child)) break;
    window = window_parent(window);
  }
  return p;
}

Point screen_to_client(WindowHandle window, Point p) {
  const Point origin = client_to_screen(window, {0, 0});
  return {p.x - origin.x, p.y - origin.y};
}

Rect screen_rect(WindowHandle window) {
  const Point origin = client_to_screen(window, {0, 0});
  const Rect r = window_rect(window);
  return Rect::from(origin, {r.width(), r.height()});
}

WindowHandle window_from_point(Point screen_point) {
  WindowHandle found;
  for (auto window : top_level_windows()) {
    // Top-level rectangles are tested against the screen point as given; children are tested
    // against the point made local to their parent.
    if (is_window_visible(window) && window_rect(window).contains(screen_point)) {
      found = window;
      break;
    }
  }
  for (int depth = 0; found && depth < max_depth; ++depth) {
    const Point local = screen_to_client(found, screen_point);
    WindowHandle inner;
    // The child created last lies on top.
    const auto children = child_windows(found);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      if (is_window_visible(*it) && window_rect(*it).contains(local)) {
        inner = *it;
        break;
      }
    }
    if (!inner) break;
    found = inner;
  }
  return found;
}

}  // namespace cadenzo::platform
