/*
 * Keeps a process-wide, mutex-guarded set of the window values that asked for the OK button, and
 * tells the shell to repaint whenever it changes.
 */
#include "platform/shell/done_button.h"

#include <mutex>
#include <set>

#include "platform/shell/shell_events.h"
#include "platform/window/window.h"

namespace cadenzo::platform {

namespace {
std::mutex done_mutex;  // guards shown
std::set<std::int64_t> shown;
}  // namespace

bool set_done_button(WindowHandle window, int state) {
  if (!is_window(window) || (state != done_button::show && state != done_button::hide)) return false;
  {
    std::lock_guard lock(done_mutex);
    if (state == done_button::show) {
      shown.insert(window.value);
    } else {
      shown.erase(window.value);
    }
  }
  notify_shell_changed();
  return true;
}

bool done_button_shown(WindowHandle window) {
  {
    std::lock_guard lock(done_mutex);
    if (!shown.count(window.value)) return false;
  }
  // The lock is released while the window is checked, then taken again to drop the entry of a
  // destroyed window.
  if (is_window(window)) return true;
  std::lock_guard lock(done_mutex);
  shown.erase(window.value);  // the window is gone
  return false;
}

}  // namespace cadenzo::platform
