#pragma once
// The pointer's shape over the screen. The display backend shows it.
#include <functional>

namespace cadenzo::platform {

enum class CursorShape {
  arrow,
  wait,  // hourglass
  hand,
  text,  // I-beam
  size_nesw,
  size_ns,
  size_nwse,
  size_we,
  size_all,
  no,            // slashed circle
  help,          // arrow with question mark
  app_starting,  // arrow with hourglass
};

// Makes the shape current and returns the one it replaces. Any thread.
CursorShape set_cursor(CursorShape shape);
CursorShape current_cursor();
// Called after every change (the backend's hook); may run on any thread.
void set_cursor_listener(std::function<void(CursorShape)> listener);

}  // namespace cadenzo::platform
