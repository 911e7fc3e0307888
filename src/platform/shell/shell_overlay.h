#pragma once
// A modal part of the shell drawn over everything (popup menus, message boxes). While
// one is open it gets all input; it runs its own message loop elsewhere and only
// reacts here. UI thread only.
#include <cstdint>

#include "platform/gfx/drawing_context.h"

namespace cadenzo::platform {

enum class PointerAction { down, move, up };

class ShellOverlay {
 public:
  virtual ~ShellOverlay() = default;
  virtual void paint(DrawingContext& screen) = 0;
  virtual void pointer(PointerAction action, Point screen_point) = 0;
  virtual void key(std::uint32_t virtual_key, bool down) = 0;
  virtual void character(char16_t) {}
  // Soft key 0 (left) or 1 (right) pressed while the overlay is up.
  virtual void soft_key(int) {}
};

}  // namespace cadenzo::platform
