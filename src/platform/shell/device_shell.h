#pragma once
// The emulated device's screen and shell: one framebuffer of the device's size that
// shows the stack of top-level windows (each painted by its owner into its surface),
// then the shell's own parts over them: the navigation bar at the top (the foreground
// window's caption and its OK button), the menu bar at the bottom, and the modal
// popup menus and message boxes. It routes the backend's input (stylus, keys,
// characters) to windows, keeps activation in step with the foreground window,
// answers the display-settings call and turns the screen.
//
// One per process, made and used on the UI thread; mark_dirty() and the window
// observer's foreground notice are safe from any thread.
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/bar_views.h"
#include "platform/shell/display_output.h"
#include "platform/shell/menu.h"
#include "platform/shell/shell_overlay.h"
#include "platform/shell/shell_theme.h"
#include "platform/system/system_functions.h"
#include "platform/window/window.h"

namespace cadenzo::platform {

class PopupMenuView;

class DeviceShell : public WindowObserver {
 public:
  explicit DeviceShell(DisplayOutput& output);
  ~DeviceShell() override;
  DeviceShell(const DeviceShell&) = delete;
  DeviceShell& operator=(const DeviceShell&) = delete;

  // The shell of this process, or null when there is no device screen.
  static DeviceShell* current();

  // The skin's look for the shell's message boxes and popup menus, from the next one
  // shown on. UI thread.
  void set_skin_style(const ShellSkinStyle& style);

  // Input from the backend, in screen coordinates; desktop keys as virtual keys.
  void pointer(PointerAction action, Point screen_point);
  void key(std::uint32_t virtual_key, bool down);
  void character(char16_t c);

  // Composes and presents the frame when anything changed since the last one.
  void update();
  // Composes now and returns the frame (for screenshots and benchmarks).
  const Bitmap& compose();
  const BitmapPtr& frame() const { return frame_; }
  void mark_dirty();

  // Screen geometry (layout queries).
  Rect screen_rect() const;
  Rect top_bar() const;  // empty on devices without one
  Rect bottom_bar() const;
  const ShellTheme& theme() const { return theme_; }
  NavigationBarLayout navigation_bar_layout() const;
  MenuBarLayout menu_bar_layout() const;
  // The window the bars speak for: the active one, or the topmost application window.
  WindowHandle bar_owner() const;

  // Turns the screen to `orientation` (quarter turns), resizing the frame and telling
  // every top-level window through the settings-change message.
  void rotate(int orientation);

  // Modal parts; each runs its own message loop on the UI thread. Called from another
  // thread a message box answers at once (OK, or No to a question) and a popup
  // chooses nothing.
  int run_message_box(WindowHandle owner, std::u16string_view text, std::u16string_view caption, std::uint32_t style);
  int track_popup(MenuHandle menu, std::uint32_t flags, Point screen_point, WindowHandle owner);
  bool hold_recognized(WindowHandle window, Point client_point);
  // True while a press is being watched for a tap-and-hold: the program is busy then,
  // even though it waits.
  bool recognizing_hold() const { return hold_.has_value(); }
  bool overlay_open() const { return !overlays_.empty(); }
  // The popup menu open on top, if the topmost modal part is one.
  const PopupMenuView* open_popup() const;

  // The Back key's "leave": shows the shell's own screen until the next tap or key (a
  // desktop window minimises), and coming back from it.
  void leave_to_home();
  void return_from_home();
  bool at_home() const { return at_home_; }

  WindowHandle host_window() const { return host_; }

  // WindowObserver
  void on_window_created(WindowHandle window) override;
  void on_window_destroyed(WindowHandle window) override;
  void on_window_changed(WindowHandle window) override;
  void on_foreground_changed(WindowHandle window) override;
  void on_handed_over(WindowHandle window) override;

 private:
  friend class ShellHostProcedure;
  MessageResult host_procedure(WindowHandle window, std::uint32_t id, WParam wparam, LParam lparam);
  std::int32_t change_display_settings(DisplaySettings& settings, std::uint32_t flags);

  bool is_app_window(WindowHandle window) const;
  void paint_if_stale(WindowHandle window);
  WindowHandle topmost_app_window() const;
  void activate_next();
  bool bar_covered(const Rect& bar) const;
  void compose_window(DrawingContext& screen, WindowHandle window, Point origin, const Rect& clip, int depth);
  void paint_home(DrawingContext& screen);
  void paint_hold(DrawingContext& screen) const;
  void press_soft_key(int which);
  void back_key(bool down);
  void overlay_changed();
  void take_pending_foreground();
  // A message box or popup menu over the windows while it runs its own loop.
  template <typename View>
  class ModalOverlay;

  DisplayOutput& output_;
  ThreadId ui_thread_;
  ShellSkinStyle skin_style_;
  ShellTheme theme_;
  BitmapPtr frame_;
  std::atomic<bool> dirty_{true};
  std::vector<ShellOverlay*> overlays_;  // bottom to top
  WindowHandle host_;
  bool at_home_ = false;

  // Presses on the bars, between pointer down and up.
  enum class BarPress { none, ok, menu_key };
  BarPress bar_press_ = BarPress::none;
  bool ok_pressed_ = false;
  int pressed_key_ = -1;
  // Double-click detection.
  WindowHandle last_down_window_;
  Point last_down_point_;
  std::uint32_t last_down_tick_ = 0;
  bool stylus_down_ = false;

  // The ring of dots that grows while the stylus is held (screen point, progress 0..8).
  struct HoldFeedback {
    Point centre;
    int dots = 0;
  };
  std::optional<HoldFeedback> hold_;

  std::mutex pending_mutex_;  // guards pending_foreground_
  WindowHandle pending_foreground_;
  std::atomic<bool> handed_over_{false};  // set from the instance link's threads
};

}  // namespace cadenzo::platform
