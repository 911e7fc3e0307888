/*
 * Keeps one bitmap per window in a process-wide map and tells a single listener when a surface has
 * been drawn to. window_surface creates or resizes the bitmap to the window's current size on
 * demand, while existing_window_surface only looks it up. PaintScope wraps one paint pass: it
 * reads and validates the invalid rectangle, sends erase_background, clips a window context to
 * that rectangle, and calls surface_changed when it ends.
 */
#include "platform/gfx/window_surface.h"

#include <mutex>
#include <unordered_map>

#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace cadenzo::platform {

namespace {

// Guards surfaces and listener; composing and painting may run on different threads.
std::mutex surface_mutex;
std::unordered_map<WindowHandle, BitmapPtr> surfaces;
std::function<void(WindowHandle)> listener;

constexpr Color fresh_surface = rgb(255, 255, 255);

}  // namespace

BitmapPtr window_surface(WindowHandle window) {
  if (!is_window(window)) return nullptr;
  const Rect r = window_rect(window);
  // A window with zero width or height gets a 1 by 1 surface rather than an empty one.
  const int w = std::max(1, r.width()), h = std::max(1, r.height());
  std::lock_guard lock(surface_mutex);
  auto& surface = surfaces[window];
  if (!surface) {
    surface = make_bitmap(w, h, fresh_surface);
  } else if (surface->width() != w || surface->height() != h) {
    // A resize is given the same white fill as a new surface.
    surface->resize(w, h, fresh_surface);
  }
  return surface;
}

BitmapPtr existing_window_surface(WindowHandle window) {
  std::lock_guard lock(surface_mutex);
  auto it = surfaces.find(window);
  return it == surfaces.end() ? nullptr : it->second;
}

void forget_window_surface(WindowHandle window) {
  std::lock_guard lock(surface_mutex);
  surfaces.erase(window);
}

DrawingContext window_context(WindowHandle window) {
  auto surface = window_surface(window);
  if (!surface) return DrawingContext();
  return DrawingContext(surface);
}

void set_surface_listener(std::function<void(WindowHandle)> new_listener) {
  std::lock_guard lock(surface_mutex);
  listener = std::move(new_listener);
}

void surface_changed(WindowHandle window) {
  std::function<void(WindowHandle)> current;
  {
    std::lock_guard lock(surface_mutex);
    // The listener is copied under the lock and called outside it, so it can call these functions
    // again without blocking on surface_mutex.
    current = listener;
  }
  if (current) current(window);
}

PaintScope::PaintScope(WindowHandle window) : window_(window) {
  const auto invalid = window_update_rect(window);
  // Validation happens even when nothing was invalid.
  validate_window(window);
  // With nothing invalid, area_ stays empty and context_ default, so the destructor reports no
  // change.
  if (!invalid) return;
  area_ = *invalid;
  // A non-zero reply to the erase message counts as the background already drawn.
  erased_ = send_message(window, msg::erase_background, 0, 0) != 0;
  context_ = window_context(window);
  context_.set_clip(area_);
}

PaintScope::~PaintScope() {
  if (!area_.empty()) surface_changed(window_);
}

}  // namespace cadenzo::platform
