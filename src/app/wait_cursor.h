#pragma once
// Shows the hourglass for as long as it lives, then puts the previous cursor back.
#include "platform/window/cursor.h"

namespace cadenzo {

class WaitCursor {
 public:
  WaitCursor() : previous_(platform::set_cursor(platform::CursorShape::wait)) {}
  ~WaitCursor() { platform::set_cursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  platform::CursorShape previous_;
};

}  // namespace cadenzo
