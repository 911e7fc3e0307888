/*
 * Checks that a window's surface is a bitmap of the window's size, that dispatching the paint lets
 * the window procedure draw through PaintScope only inside the invalidated rectangle, that the
 * surface listener hears which window changed, and that the surface follows resizes and is gone
 * once the window is destroyed and forgotten.
 */
#include "platform/gfx/window_surface.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace cadenzo::platform {
namespace {

// At file scope so the plain-function window procedure can record into it; cleared just before the
// messages are dispatched.
std::vector<std::uint32_t> seen;

MessageResult recording(WindowHandle w, std::uint32_t id, WParam wp, LParam lp) {
  seen.push_back(id);
  if (id == msg::paint) {
    PaintScope scope(w);
    scope.context().fill_rect({0, 0, 1000, 1000}, rgb(9, 9, 9));
    return 0;
  }
  return default_window_procedure(w, id, wp, lp);
}

TEST(WindowSurfaceTest, PaintingTakesTheInvalidRegionOnly) {
  register_window_class({u"SurfaceTest", 0, recording});
  const WindowHandle w = create_window({u"SurfaceTest", u"", window_style::popup, {}, {10, 10, 30, 20}});
  auto surface = window_surface(w);
  ASSERT_TRUE(surface);
  // The window rectangle {10, 10, 30, 20} is 20 wide and 10 tall.
  EXPECT_EQ(surface->size(), (Size{20, 10}));
  WindowHandle changed;
  set_surface_listener([&](WindowHandle window) { changed = window; });

  invalidate_window(w, Rect{2, 2, 5, 5});
  seen.clear();
  Message m;
  while (peek_message(m, {}, true)) dispatch_message(m);
  // The invalidation produces exactly these two messages, in this order.
  EXPECT_EQ(seen, (std::vector<std::uint32_t>{msg::paint, msg::erase_background}));
  EXPECT_EQ(surface->pixel(2, 2), rgb(9, 9, 9));
  EXPECT_EQ(surface->pixel(4, 4), rgb(9, 9, 9));
  EXPECT_NE(surface->pixel(5, 5), rgb(9, 9, 9)) << "outside the invalid region";
  EXPECT_EQ(changed, w);
  EXPECT_FALSE(window_update_rect(w)) << "validated";

  set_window_rect(w, {10, 10, 50, 20});
  EXPECT_EQ(window_surface(w)->size(), (Size{40, 10})) << "follows the window's size";
  set_surface_listener({});
  destroy_window(w);
  forget_window_surface(w);
  EXPECT_EQ(existing_window_surface(w), nullptr);
  EXPECT_EQ(window_surface(w), nullptr) << "a gone window has none";
}

}  // namespace
}  // namespace cadenzo::platform
