/*
 * Tracks the active, focused and capturing windows in three handles under one mutex, which is
 * released before any message goes out so that handlers may call back in. live reads a handle and
 * clears it once its window is gone, and exchange swaps in a new one. set_focus may call
 * set_active_window, which may call set_focus back; each one rereads the state after sending
 * because handlers can change it.
 */
#include "platform/window/focus.h"

#include <mutex>

#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"

namespace cadenzo::platform {

namespace {

// Guards the three handles; never held while a message is sent.
std::mutex focus_mutex;
WindowHandle active;
WindowHandle focus;
WindowHandle capture;

WindowHandle live(WindowHandle& slot) {
  std::lock_guard lock(focus_mutex);
  if (slot && !is_window(slot)) slot = {};
  return slot;
}

WindowHandle exchange(WindowHandle& slot, WindowHandle value) {
  std::lock_guard lock(focus_mutex);
  const WindowHandle old = slot;
  slot = value;
  return old;
}

}  // namespace

WindowHandle top_level_ancestor(WindowHandle window) {
  // The climb ends at a window without the child style, or at a child that has no parent.
  while (window && (window_style_flags(window) & window_style::child)) {
    const WindowHandle parent = window_parent(window);
    if (!parent) break;
    window = parent;
  }
  return window;
}

bool is_within(WindowHandle window, WindowHandle ancestor) {
  if (!ancestor) return false;
  // The limit of 64 steps ends a parent chain that loops back on itself.
  for (int depth = 0; window && depth < 64; ++depth) {
    if (window == ancestor) return true;
    if (!(window_style_flags(window) & window_style::child)) return false;
    window = window_parent(window);
  }
  return false;
}

WindowHandle set_active_window(WindowHandle window) {
  window = top_level_ancestor(window);
  const WindowHandle old = live(active);
  if (window == old) return old;
  if (window && (!is_window(window) || !is_window_visible(window) || !is_window_enabled(window))) return old;
  exchange(active, window);
  if (old) send_message(old, msg::activate, 0, static_cast<LParam>(window.value));
  if (window) {
    send_message(window, msg::activate, 1, static_cast<LParam>(old.value));
    // Rereading the active window covers an activate handler that activated another window. The
    // focus moves only when it is not already inside the new window.
    if (live(active) == window && !is_within(focus_window(), window)) set_focus(window);
  } else {
    set_focus({});
  }
  return old;
}

WindowHandle active_window() { return live(active); }

WindowHandle set_focus(WindowHandle window) {
  if (window && (!is_window(window) || !is_window_enabled(window))) return {};
  const WindowHandle old = live(focus);
  if (window == old) return old;
  const WindowHandle top = top_level_ancestor(window);
  if (window && top != active_window()) {
    set_active_window(top);
    if (live(focus) == window) return old;  // the activation focused it already
  }
  // exchange returns the focus as it is now, which after the activation may differ from old, so
  // the messages name the window that actually loses the focus.
  const WindowHandle previous = exchange(focus, window);
  if (previous) send_message(previous, msg::kill_focus, static_cast<WParam>(window.value), 0);
  if (window) send_message(window, msg::set_focus, static_cast<WParam>(previous.value), 0);
  return old;
}

WindowHandle focus_window() { return live(focus); }

WindowHandle set_capture(WindowHandle window) {
  if (window && !is_window(window)) return capture_window();
  const WindowHandle old = live(capture);
  exchange(capture, window);
  // No message is sent when the same window takes the capture again.
  if (old && old != window) send_message(old, msg::capture_changed, 0, static_cast<LParam>(window.value));
  return old;
}

bool release_capture() {
  const WindowHandle old = live(capture);
  if (!old) return false;
  exchange(capture, {});
  send_message(old, msg::capture_changed, 0, 0);
  return true;
}

WindowHandle capture_window() { return live(capture); }

}  // namespace cadenzo::platform
