/*
 * Keeps a single shell-changed listener behind a mutex: notify copies it under the lock and calls
 * the copy unlocked, so a listener may replace itself without deadlock.
 */
#include "platform/shell/shell_events.h"

#include <mutex>

namespace cadenzo::platform {

namespace {
std::mutex listener_mutex;  // guards listener
std::function<void()> listener;
}  // namespace

void notify_shell_changed() {
  std::function<void()> current;
  {
    std::lock_guard lock(listener_mutex);
    current = listener;
  }
  if (current) current();
}

void set_shell_changed_listener(std::function<void()> new_listener) {
  std::lock_guard lock(listener_mutex);
  listener = std::move(new_listener);
}

}  // namespace cadenzo::platform
