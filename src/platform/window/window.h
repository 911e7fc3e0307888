#pragma once
// Windows: registered classes, creation and destruction, the properties the program
// reads (class name, caption, parent, style, enabled and visible state, rectangle),
// replaceable window procedures, invalid regions, and the window enumeration that
// also lists the top-level windows of other running copies of the program.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/messages.h"
#include "platform/window/types.h"

namespace cadenzo::platform {

struct WindowClass {
  std::u16string name;  // compared without regard to case
  std::uint32_t style = 0;
  WindowProcedure procedure;  // every window of the class starts with it
};

// False when a class of that name exists already (it stays as it was).
bool register_window_class(const WindowClass& window_class);
bool is_window_class_registered(std::u16string_view name);

inline constexpr int use_default = static_cast<int>(0x80000000);

struct WindowCreation {
  std::u16string class_name;
  std::u16string caption;
  std::uint32_t style = 0;
  // For a child window its parent; for a pop-up its owner. None for a plain top-level.
  WindowHandle parent;
  Rect rect{use_default, use_default, use_default, use_default};
};

// Creates the window on the calling thread, which owns it from then on, and sends it
// the create message. None when the class is not registered.
WindowHandle create_window(const WindowCreation& creation);
// Sends destroy, destroys child windows, sends nc_destroy, then forgets the window.
// Only the owning thread may destroy it.
bool destroy_window(WindowHandle window);

bool is_window(WindowHandle window);
ThreadId window_thread(WindowHandle window);
std::u16string window_class_name(WindowHandle window);
// The style of the window's class (class_style flags); 0 when it is gone.
std::uint32_t window_class_style(WindowHandle window);
std::u16string window_caption(WindowHandle window);
bool set_window_caption(WindowHandle window, std::u16string_view caption);
// The parent of a child window or the owner of a pop-up; none for others.
WindowHandle window_parent(WindowHandle window);
std::uint32_t window_style_flags(WindowHandle window);
bool is_window_enabled(WindowHandle window);
// Returns whether the window was disabled before; sends enable on a change.
bool enable_window(WindowHandle window, bool enable);
bool is_window_visible(WindowHandle window);
// Returns whether it was visible before; sends show_window on a change.
bool show_window(WindowHandle window, bool show);
// In screen coordinates for top-level windows, in the parent's for children.
Rect window_rect(WindowHandle window);
// Moves and sizes the window; sends move and size when they change.
bool set_window_rect(WindowHandle window, const Rect& rect);
std::vector<WindowHandle> child_windows(WindowHandle window);

// Puts in a new procedure and returns the one it replaces (empty if none).
WindowProcedure set_window_procedure(WindowHandle window, WindowProcedure procedure);
WindowProcedure window_procedure(WindowHandle window);
// What windows get for messages their procedure leaves alone: close destroys the
// window, paint validates it, everything else returns 0.
MessageResult default_window_procedure(WindowHandle window, std::uint32_t id, WParam wparam, LParam lparam);

// Invalid regions: a window with one gets the paint message when nothing else is
// queued. No rectangle means the whole window.
void invalidate_window(WindowHandle window, const std::optional<Rect>& rect = std::nullopt);
void validate_window(WindowHandle window);
// The invalid rectangle in client coordinates, if any.
std::optional<Rect> window_update_rect(WindowHandle window);

// The local top-level windows, topmost first.
std::vector<WindowHandle> top_level_windows();
// Calls `visit` for every top-level window, this process's first, then those of other
// running copies of the program of the same user, until it returns false. The other
// copies have until `deadline` to answer (a few seconds from now without one).
struct WindowSearch {
  bool stopped = false;   // `visit` ended the walk
  int silent_copies = 0;  // copies that live but did not answer in time
};
WindowSearch enumerate_windows(const std::function<bool(WindowHandle)>& visit,
                               std::chrono::steady_clock::time_point deadline);
void enumerate_windows(const std::function<bool(WindowHandle)>& visit);

// Hands the window copy-data and returns its procedure's answer: like send_message for
// a window of this process; for one of another copy of the program, waits no longer
// than the deadline. Nothing when the window is gone or has not answered in time.
std::optional<MessageResult> send_copy_data(WindowHandle window, const CopyData& data,
                                            std::chrono::steady_clock::time_point deadline);

// Makes the window the foreground window (also in another copy of the program).
bool set_foreground_window(WindowHandle window);
WindowHandle foreground_window();

// What the screen (the shell) wants to know about windows. Callbacks run on the
// window's thread, outside the window lock.
class WindowObserver {
 public:
  virtual ~WindowObserver() = default;
  virtual void on_window_created(WindowHandle) {}
  virtual void on_window_destroyed(WindowHandle) {}
  virtual void on_window_changed(WindowHandle) {}  // shown, hidden, moved, enabled, caption
  // May run on any thread: another copy of the program can bring a window forward.
  virtual void on_foreground_changed(WindowHandle) {}
  // Another copy of the program handed the window its command line or brought it
  // forward: the program's desktop window should come to the front. Any thread.
  virtual void on_handed_over(WindowHandle) {}
};
void set_window_observer(WindowObserver* observer);

}  // namespace cadenzo::platform
