/*
 * Keeps the current shape and one listener under a mutex. set_cursor swaps the shape and copies
 * the listener while it holds the lock.
 */
#include "platform/window/cursor.h"

#include <mutex>

namespace cadenzo::platform {

namespace {
std::mutex cursor_mutex;  // guards both below
CursorShape current = CursorShape::arrow;
std::function<void(CursorShape)> listener;
}  // namespace

CursorShape set_cursor(CursorShape shape) {
  std::function<void(CursorShape)> notify;
  CursorShape previous;
  {
    std::lock_guard lock(cursor_mutex);
    previous = current;
    current = shape;
    notify = listener;
  }
  // The copy is called after the lock is released, so the listener may call back in; it is skipped
  // when the shape did not change.
  if (notify && previous != shape) notify(shape);
  return previous;
}

CursorShape current_cursor() {
  std::lock_guard lock(cursor_mutex);
  return current;
}

void set_cursor_listener(std::function<void(CursorShape)> new_listener) {
  std::lock_guard lock(cursor_mutex);
  listener = std::move(new_listener);
}

}  // namespace cadenzo::platform
