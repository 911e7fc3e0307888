#pragma once
// Each window's pixels: a surface the size of the window, painted by the window's
// owner through drawing contexts and put on the screen by the shell. Painting follows
// the device: begin_paint takes the invalid region (validating it), offers the
// erase-background message, and gives a context clipped to that region. UI thread
// only, apart from the listener, which runs on the painting thread.
#include <functional>
#include <optional>

#include "platform/gfx/drawing_context.h"
#include "platform/window/types.h"

namespace cadenzo::platform {

// The window's surface, made or resized to the window's size first; null for a
// window that does not exist.
BitmapPtr window_surface(WindowHandle window);
// The surface as it is (null if the window has not drawn yet); for composing.
BitmapPtr existing_window_surface(WindowHandle window);
// Drops the surface of a window that is gone.
void forget_window_surface(WindowHandle window);

// A context on the whole window (what the device calls the window's DC).
DrawingContext window_context(WindowHandle window);

// One paint pass: construct on the paint message, draw into context(), and the
// screen learns of the change when the scope ends.
class PaintScope {
 public:
  explicit PaintScope(WindowHandle window);
  ~PaintScope();
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;

  DrawingContext& context() { return context_; }
  // The region being painted, in client coordinates (empty when nothing was invalid).
  const Rect& area() const { return area_; }
  // Whether the erase-background message reported the background as drawn.
  bool erased() const { return erased_; }

 private:
  WindowHandle window_;
  DrawingContext context_;
  Rect area_;
  bool erased_ = false;
};

// Told after each paint or window-context use that changed a surface.
void set_surface_listener(std::function<void(WindowHandle)> listener);
// For drawing done outside a paint pass through window_context().
void surface_changed(WindowHandle window);

}  // namespace cadenzo::platform
