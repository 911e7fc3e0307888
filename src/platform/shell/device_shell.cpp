/*
 * Composes the emulated device's framebuffer from the top-level window surfaces, back to front. It
 * then paints the navigation and menu bars, the modal overlays and the tap-and-hold ring over
 * them. Window-observer callbacks and the backend's input only mark the frame dirty, and update()
 * composes and presents only while that flag is set. Foreground changes from other threads are
 * parked under a mutex and applied on the UI thread by take_pending_foreground at the next update
 * or compose. Message boxes and popup menus run nested message loops through ModalOverlay, which
 * keeps the view on the overlay stack for the loop's lifetime. The constructor installs the global
 * hooks (window classes, observer, listeners, message-box handler, display-settings entry) and the
 * destructor removes them in reverse order.
 */
#include "platform/shell/device_shell.h"

#include <algorithm>
#include <cstdio>

#include "platform/gfx/text.h"
#include "platform/gfx/window_surface.h"
#include "platform/shell/done_button.h"
#include "platform/shell/edit_window.h"
#include "platform/shell/menu_bar.h"
#include "platform/shell/message_box.h"
#include "platform/shell/message_box_view.h"
#include "platform/shell/popup_menu_view.h"
#include "platform/shell/shell_events.h"
#include "platform/shell/shell_services.h"
#include "platform/system/clock.h"
#include "platform/system/device_profile.h"
#include "platform/system/utf.h"
#include "platform/window/focus.h"
#include "platform/window/geometry.h"
#include "platform/window/message_queue.h"

namespace cadenzo::platform {

namespace {

// Lets the static window procedure and the display-settings entry reach the shell without
// capturing it; it is null before construction and after destruction.
DeviceShell* the_shell = nullptr;  // set and cleared on the UI thread
constexpr char16_t host_class[] = u"ShellHost";
// Sent to top-level windows when the screen turns: "settings were reset".
constexpr WParam settings_reset = 0x3002;

// Maps a quarter turn, using only its low two bits, to the code the display-settings call reports:
// 0, 1, 2, 3 give 0, 1, 2, 4, and quarter 5 is read as 1.
int orientation_code(int quarter) {
  static constexpr int codes[] = {0, 1, 2, 4};
  return codes[quarter & 3];
}

// The inverse of orientation_code; any other code gives -1, which change_display_settings turns
// into bad_param.
int quarter_from_code(std::uint32_t code) {
  switch (code) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 4: return 3;
    default: return -1;
  }
}

}  // namespace

DeviceShell* DeviceShell::current() { return the_shell; }

DeviceShell::DeviceShell(DisplayOutput& output)
    : output_(output), ui_thread_(current_thread_id()), theme_(make_shell_theme(device_profile())) {
  const auto& profile = device_profile();
  // The frame starts at the profile's screen size, filled with the desktop colour; rotate()
  // resizes it later.
  frame_ = make_bitmap(profile.screen_width, profile.screen_height, theme_.desktop);
  // Set before the host window is created, so any message that window gets while being created
  // reaches host_procedure rather than the default procedure.
  the_shell = this;
  register_edit_window_class();
  // The class procedure looks the shell up on each call instead of capturing this, and falls back
  // to the default procedure when no shell exists.
  register_window_class({host_class, 0, [](WindowHandle w, std::uint32_t id, WParam wp, LParam lp) {
                           DeviceShell* shell = DeviceShell::current();
                           return shell ? shell->host_procedure(w, id, wp, lp)
                                        : default_window_procedure(w, id, wp, lp);
                         }});
  // The host window owns the shell's timers (see hold_recognized) and is left out of application
  // windows, stale-paint checks and settings messages.
  host_ = create_window({host_class, u"", window_style::popup, {}, Rect{}});
  set_window_observer(this);
  // A repainted surface or a shell-state change only marks the frame dirty; composing waits for
  // update().
  set_surface_listener([this](WindowHandle) { mark_dirty(); });
  set_shell_changed_listener([this] { mark_dirty(); });
  set_message_box_handler([this](WindowHandle owner, std::u16string_view text, std::u16string_view caption,
                                 std::uint32_t style) { return run_message_box(owner, text, caption, style); });
  // Callers may keep a copy of the table for the life of the process, so the entry
  // asks for the shell at each call instead of holding on to this one.
  system_functions().change_display_settings = [](DisplaySettings& settings, std::uint32_t flags) {
    DeviceShell* shell = DeviceShell::current();
    return shell ? shell->change_display_settings(settings, flags) : display_result::failed;
  };
}

// Unhooks in exactly the reverse order of the constructor, so no callback can reach a destroyed
// shell; the_shell is cleared last.
DeviceShell::~DeviceShell() {
  system_functions().change_display_settings = {};
  set_message_box_handler({});
  set_shell_changed_listener({});
  set_surface_listener({});
  set_window_observer(nullptr);
  if (host_) destroy_window(host_);
  the_shell = nullptr;
}

void DeviceShell::mark_dirty() {
  // exchange reports whether the frame was already dirty. The output is woken only on the
  // clean-to-dirty step and only from other threads; the UI thread sees the flag at its next
  // update.
  const bool was_dirty = dirty_.exchange(true);
  if (!was_dirty && current_thread_id() != ui_thread_) output_.wake();
}

Rect DeviceShell::screen_rect() const { return frame_->bounds(); }

// The bar spans the frame's width at the theme's bar height; a bar height of 0 gives an empty
// rectangle.
Rect DeviceShell::top_bar() const { return {0, 0, frame_->width(), theme_.bar_height}; }

Rect DeviceShell::bottom_bar() const {
  return {0, frame_->height() - theme_.bar_height, frame_->width(), frame_->height()};
}

bool DeviceShell::is_app_window(WindowHandle window) const {
  // Excludes the host, hidden windows, menu bars and child windows; callers check the enabled
  // state separately.
  return window != host_ && is_window_visible(window) && !is_menu_bar(window) &&
         !(window_style_flags(window) & window_style::child);
}

WindowHandle DeviceShell::topmost_app_window() const {
  // The first entry of top_level_windows is the top of the stack, since compose() paints the list
  // in reverse.
  for (auto window : top_level_windows()) {
    if (is_app_window(window) && is_window_enabled(window)) return window;
  }
  return {};
}

WindowHandle DeviceShell::bar_owner() const {
  const WindowHandle active = active_window();
  return active ? active : topmost_app_window();
}

// A window that covers a bar completely (a full-screen form) hides it.
bool DeviceShell::bar_covered(const Rect& bar) const {
  const WindowHandle owner = bar_owner();
  if (!owner) return false;
  const Rect r = window_rect(owner);
  // A bar counts as covered only when the owner's rect contains all of it and the owner has no
  // menu bar; for example, a 240x320 window at 0,0 covers a 240-wide top bar.
  return intersect(r, bar) == bar && !menu_bar_of(owner);
}

NavigationBarLayout DeviceShell::navigation_bar_layout() const {
  return layout_navigation_bar(theme_, top_bar(), done_button_shown(bar_owner()));
}

MenuBarLayout DeviceShell::menu_bar_layout() const {
  const bool soft_keys = device_profile().kind != DeviceKind::pocket_pc;
  return layout_menu_bar(theme_, bottom_bar(), menu_bar_of(bar_owner()), soft_keys);
}

void DeviceShell::compose_window(DrawingContext& screen, WindowHandle window, Point origin, const Rect& clip,
                                 int depth) {
  // Draws nothing below 33 levels of nesting, which bounds the recursion.
  if (depth > 32) return;
  const Rect r = window_rect(window);
  // Child rects are relative to their parent, so the on-screen area is rebuilt from origin and
  // size, then clipped to the parent's visible area.
  const Rect area = intersect(Rect::from(origin, {r.width(), r.height()}), clip);
  if (area.empty()) return;
  // A window with no surface yet draws nothing itself, but its visible children are still
  // composed.
  if (auto surface = existing_window_surface(window)) {
    screen.set_clip(area);
    screen.bit_blt(origin, surface->size(), DrawingContext(surface), {0, 0});
    screen.reset_clip();
  }
  // Each child is offset by its parent-relative position and clipped to the area its parent shows.
  for (auto child : child_windows(window)) {
    if (!is_window_visible(child)) continue;
    const Rect c = window_rect(child);
    compose_window(screen, child, {origin.x + c.left, origin.y + c.top}, area, depth + 1);
  }
}

void DeviceShell::paint_home(DrawingContext& screen) {
  const Rect s = screen_rect();
  screen.fill_rect(s, theme_.desktop);
  const int line = theme_.line_height();
  draw_text(screen, theme_.bold_font.get(), u"Today", {s.left, s.top + line, s.right, s.top + 3 * line},
            theme_.nav_text, {HorizontalAlign::centre, VerticalAlign::centre});
  draw_text(screen, theme_.font.get(), u"Tap or press a key to go back", {s.left, s.top, s.right, s.bottom},
            theme_.nav_text, {HorizontalAlign::centre, VerticalAlign::centre});
}

void DeviceShell::paint_hold(DrawingContext& screen) const {
  if (!hold_) return;
  // Eight offsets around the centre, at radius about 10 at 96 dpi. Each is scaled by dpi/96, so at
  // 192 dpi the first dot sits 20 pixels above the centre.
  static constexpr int ring[8][2] = {{0, -10}, {7, -7}, {10, 0}, {7, 7}, {0, 10}, {-7, 7}, {-10, 0}, {-7, -7}};
  const auto& profile = device_profile();
  const int dot = scale_for_dpi(2, profile);
  // The i < 8 bound keeps the index inside the ring whatever value dots holds.
  for (int i = 0; i < hold_->dots && i < 8; ++i) {
    const int x = hold_->centre.x + ring[i][0] * profile.dpi / 96;
    const int y = hold_->centre.y + ring[i][1] * profile.dpi / 96;
    screen.fill_rect({x - dot, y - dot, x + dot, y + dot}, rgb(220, 0, 0));
  }
}

const Bitmap& DeviceShell::compose() {
  // Foreground changes parked by other threads are applied before drawing. dirty_ is cleared
  // before composing, so a change that arrives during composition marks the next frame.
  take_pending_foreground();
  dirty_ = false;
  DrawingContext screen(frame_);
  // The home screen replaces the windows and the bars entirely.
  if (at_home_) {
    paint_home(screen);
    return *frame_;
  }
  screen.fill_rect(screen_rect(), theme_.desktop);
  const auto windows = top_level_windows();
  // Painted in reverse, so the first window in the list, the topmost, ends up on top.
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    if (!is_app_window(*it)) continue;
    const Rect r = window_rect(*it);
    compose_window(screen, *it, {r.left, r.top}, screen_rect(), 0);
  }
  const WindowHandle owner = bar_owner();
  // The OK button is drawn pressed only while the bar press is on OK and ok_pressed_ is also set.
  if (!bar_covered(top_bar())) {
    paint_navigation_bar(screen, theme_, navigation_bar_layout(), owner ? window_caption(owner) : u"",
                         bar_press_ == BarPress::ok && ok_pressed_);
  }
  if (!bar_covered(bottom_bar())) {
    // -1 draws no soft key pressed.
    paint_menu_bar(screen, theme_, menu_bar_layout(), bar_press_ == BarPress::menu_key ? pressed_key_ : -1);
  }
  // Overlays paint bottom to top after the bars, so a popup or message box covers them.
  for (auto* overlay : overlays_) overlay->paint(screen);
  paint_hold(screen);
  return *frame_;
}

void DeviceShell::set_skin_style(const ShellSkinStyle& style) {
  // An equal style is ignored, so it triggers no repaint; otherwise the theme is rebuilt with the
  // new style.
  if (style == skin_style_) return;
  skin_style_ = style;
  theme_ = make_shell_theme(device_profile(), skin_style_);
  mark_dirty();
}

void DeviceShell::update() {
  // The pending foreground is applied first so that it can set dirty_. The hand-over flag is
  // consumed with exchange, so one hand-over brings the output to the front once.
  take_pending_foreground();
  if (handed_over_.exchange(false)) output_.bring_to_front();
  if (!dirty_) return;
  output_.present(compose());
}

void DeviceShell::rotate(int orientation) {
  // set_screen_orientation changes the device profile, so the theme and the frame are rebuilt from
  // the profile read after it.
  set_screen_orientation(orientation);
  const auto& profile = device_profile();
  theme_ = make_shell_theme(profile, skin_style_);
  frame_->resize(profile.screen_width, profile.screen_height, theme_.desktop);
  output_.screen_resized(frame_->size());
  for (auto window : top_level_windows()) {
    // settings_reset is posted, not sent, so each window reacts from its queue after the rotation
    // completes.
    if (window != host_ && !is_menu_bar(window)) post_message(window, msg::setting_change, settings_reset, 0);
  }
  mark_dirty();
}

std::int32_t DeviceShell::change_display_settings(DisplaySettings& settings, std::uint32_t flags) {
  // Structs smaller than 192 bytes are rejected before any field is read.
  if (settings.size < 192) return display_result::bad_param;
  // A test request only reports values: query_orientation gets all quarter codes, orientation gets
  // the current code, and anything else fails.
  if (flags & display_request::test) {
    if (settings.fields & display_fields::query_orientation) {
      settings.orientation = 1 | 2 | 4;  // every quarter turn is possible
      return display_result::successful;
    }
    if (settings.fields & display_fields::orientation) {
      settings.orientation = static_cast<std::uint32_t>(orientation_code(device_profile().orientation));
      return display_result::successful;
    }
    return display_result::failed;
  }
  // Flags of 0 count as set. For example, code 4 maps to quarter 3; if the device already faces
  // quarter 3 nothing turns, but the result is still successful.
  if (flags == 0 || (flags & display_request::set)) {
    if (!(settings.fields & display_fields::orientation)) return display_result::failed;
    const int quarter = quarter_from_code(settings.orientation);
    if (quarter < 0) return display_result::bad_param;
    if (quarter != device_profile().orientation) rotate(quarter);
    return display_result::successful;
  }
  // Nonzero flags without the test or set bits end here.
  return display_result::bad_flags;
}

// On top of the shell's overlays from construction to destruction, so that the view
// is gone from the screen and from input whichever way its loop ends.
template <typename View>
class DeviceShell::ModalOverlay {
 public:
  ModalOverlay(DeviceShell& shell, View& view) : shell_(shell), view_(view) {
    shell_.overlays_.push_back(&view_);
    shell_.mark_dirty();
  }
  ~ModalOverlay() {
    // std::erase removes the view wherever it sits in the stack, not only from the top.
    std::erase(shell_.overlays_, &view_);
    shell_.mark_dirty();
  }
  ModalOverlay(const ModalOverlay&) = delete;
  ModalOverlay& operator=(const ModalOverlay&) = delete;

  // Runs the thread's messages until the view is finished; false when a quit message
  // came (it is posted again for the loops outside).
  bool run() {
    Message message;
    while (!view_.finished()) {
      if (!get_message(message)) {
        post_quit_message(static_cast<int>(message.wparam));
        return false;
      }
      dispatch_message(message);
    }
    return true;
  }

 private:
  DeviceShell& shell_;
  View& view_;
};

void DeviceShell::overlay_changed() {
  mark_dirty();
  // The modal loop waits in get_message: a thread message lets it look at its view again.
  post_thread_message(ui_thread_, msg::null, 0, 0);
}

int DeviceShell::run_message_box(WindowHandle owner, std::u16string_view text, std::u16string_view caption,
                                 std::uint32_t style) {
  if (current_thread_id() != ui_thread_) {
    // Only the UI thread can show a box and wait for its answer; elsewhere the
    // cautious answer is given at once and the text goes to the terminal.
    std::fprintf(stderr, "%s: %s\n", utf16_to_utf8(caption).c_str(), utf16_to_utf8(text).c_str());
    // The low four bits of style are compared with yes_no: a question gets No, anything else gets
    // OK.
    return (style & 0xF) == message_box_style::yes_no ? command_id::no : command_id::ok;
  }
  MessageBoxView view(theme_, std::u16string(text), std::u16string(caption), style, screen_rect());
  // The owner is disabled only if it was enabled, and re-enabled only in that case, so an owner
  // that was already disabled stays disabled.
  const bool disable_owner = owner && is_window_enabled(owner);
  if (disable_owner) enable_window(owner, false);
  // The box is also a top-level window of class "Dialog" with its caption, as on the
  // device, so that a second copy of the program looking for this one finds it. The
  // window is hidden: the overlay draws the box and takes its input.
  register_window_class({u"Dialog", 0, default_window_procedure});
  const WindowHandle dialog = create_window({u"Dialog", std::u16string(caption), 0, {}, {0, 0, 0, 0}});
  bool answered = false;
  {
    ModalOverlay overlay(*this, view);
    answered = overlay.run();
  }
  if (dialog) destroy_window(dialog);
  if (disable_owner) enable_window(owner, true);
  mark_dirty();
  // After a quit the view's cancel answer is returned.
  return answered ? view.result() : view.cancel_answer();
}

int DeviceShell::track_popup(MenuHandle menu, std::uint32_t flags, Point screen_point, WindowHandle owner) {
  // Empty menus and calls from other threads return 0 at once.
  if (menu_item_count(menu) <= 0 || current_thread_id() != ui_thread_) return 0;
  PopupMenuView view(theme_, menu, screen_point, flags, screen_rect());
  // A Smartphone has only keys: its menus open with an entry ready for Enter.
  if (device_profile().kind == DeviceKind::smartphone) view.highlight_first();
  // The temporary overlay is destroyed as soon as run returns. chosen() is read whether the loop
  // ended with a choice or with a quit.
  ModalOverlay(*this, view).run();
  const int chosen = static_cast<int>(view.chosen());
  // With return_command the command id itself is returned. Otherwise a nonzero choice is posted to
  // owner as a command message, and the result is 1 or 0.
  if (flags & track_flags::return_command) return chosen;
  if (chosen && owner) post_message(owner, msg::command, static_cast<WParam>(chosen), 0);
  return chosen ? 1 : 0;
}

// Runs a nested loop that watches a press for tap_and_hold_ms. It returns true if that time passes
// with the stylus still down and near client_point, and false on button-up, on a move beyond the
// tolerance, or on quit. A 20 ms host timer wakes get_message so the dots advance.
bool DeviceShell::hold_recognized(WindowHandle window, Point client_point) {
  constexpr std::uintptr_t hold_timer = 1;
  const int tolerance = scale_for_dpi(5, device_profile());
  const std::uint32_t start = tick_count();
  set_timer(host_, hold_timer, 20);
  bool held = false;
  Message message;
  hold_ = HoldFeedback{client_to_screen(window, client_point), 0};
  for (;;) {
    // Progress is counted in eighths of the hold time; for example, with tap_and_hold_ms of 800,
    // dots is 3 after 300 ms.
    const int dots = static_cast<int>((tick_count() - start) * 8 / tap_and_hold_ms);
    if (dots != hold_->dots) {
      hold_->dots = dots;
      mark_dirty();
    }
    // The button-up is peeked without being removed, so the window still receives it after the
    // loop.
    if (peek_message(message, {window, msg::left_button_up, msg::left_button_up}, false)) break;
    bool moved_away = false;
    // Moves are removed as they are read; those within the tolerance are dropped.
    while (peek_message(message, {window, msg::mouse_move, msg::mouse_move}, true)) {
      const int dx = low_word(static_cast<std::uintptr_t>(message.lparam)) - client_point.x;
      const int dy = high_word(static_cast<std::uintptr_t>(message.lparam)) - client_point.y;
      // Squared distance is compared with the squared tolerance: with a tolerance of 5, a move of
      // (3,4) stays (25) and a move of (4,4) ends the watch (32).
      if (dx * dx + dy * dy > tolerance * tolerance) {
        post_input_message(window, message.id, message.wparam, message.lparam);  // for the window to see
        moved_away = true;
        break;
      }
    }
    if (moved_away) break;
    if (tick_count() - start >= tap_and_hold_ms) {
      held = true;
      break;
    }
    // Waits only for the host's timer; a quit is posted again and ends the watch with held false.
    if (!get_message(message, {host_, msg::timer, msg::timer})) {
      post_quit_message(static_cast<int>(message.wparam));
      break;
    }
  }
  // Runs on every exit from the loop: the timer stops, the ring goes away and the frame is marked
  // for repaint.
  kill_timer(host_, hold_timer);
  hold_.reset();
  mark_dirty();
  return held;
}

void DeviceShell::activate_next() {
  // Does nothing while a window is active; otherwise the topmost enabled application window
  // becomes foreground.
  if (active_window()) return;
  if (const WindowHandle next = topmost_app_window()) set_foreground_window(next);
}

// A window that is shown and has nothing drawn for its size yet gets painted.
void DeviceShell::paint_if_stale(WindowHandle window) {
  if (!is_window_visible(window) || window == host_ || is_menu_bar(window)) return;
  const auto surface = existing_window_surface(window);
  const Rect r = window_rect(window);
  // Invalidated when there is no surface or its size differs from the window's, as after a resize,
  // so the owner paints at the new size.
  if (!surface || surface->width() != r.width() || surface->height() != r.height()) invalidate_window(window);
}

void DeviceShell::on_window_created(WindowHandle window) {
  mark_dirty();
  paint_if_stale(window);
  // Only the UI thread changes the foreground here; a window made on another thread is still
  // marked for drawing.
  if (current_thread_id() == ui_thread_ && is_app_window(window) && is_window_enabled(window)) {
    set_foreground_window(window);
  }
}

void DeviceShell::on_window_destroyed(WindowHandle window) {
  forget_window_surface(window);
  mark_dirty();
  if (current_thread_id() == ui_thread_) activate_next();
}

void DeviceShell::on_window_changed(WindowHandle window) {
  mark_dirty();
  paint_if_stale(window);
  // Activation is left alone on other threads and while the home screen shows.
  if (current_thread_id() != ui_thread_ || at_home_) return;
  const bool top_level = !(window_style_flags(window) & window_style::child);
  if (!top_level || window == host_ || is_menu_bar(window)) return;
  const WindowHandle active = active_window();
  // Hiding the active window passes activation to the next application window; showing an enabled
  // application window while none is active makes it foreground.
  if (window == active && !is_window_visible(window)) {
    set_active_window({});
    activate_next();
  } else if (!active && is_app_window(window) && is_window_enabled(window)) {
    set_foreground_window(window);
  }
}

void DeviceShell::on_foreground_changed(WindowHandle window) {
  // On the UI thread the change applies at once and also leaves the home screen.
  if (current_thread_id() == ui_thread_) {
    at_home_ = false;
    set_active_window(window);
    mark_dirty();
    return;
  }
  {
    // Other threads keep only the latest window, overwriting an earlier pending one. Setting
    // dirty_ and waking the output make sure update runs and applies it.
    std::lock_guard lock(pending_mutex_);
    pending_foreground_ = window;
  }
  dirty_ = true;
  output_.wake();
}

void DeviceShell::on_handed_over(WindowHandle) {
  // Only sets a flag; update() brings the output to the front on the UI thread.
  handed_over_ = true;
  output_.wake();
}

void DeviceShell::take_pending_foreground() {
  WindowHandle window;
  {
    std::lock_guard lock(pending_mutex_);
    // The window is swapped out under the lock and handled after the lock is released, so
    // on_foreground_changed runs without the mutex held.
    window = pending_foreground_;
    pending_foreground_ = {};
  }
  if (window) on_foreground_changed(window);
}

const PopupMenuView* DeviceShell::open_popup() const {
  // Only the topmost overlay is checked; a message box on top gives null even with a popup beneath
  // it.
  return overlays_.empty() ? nullptr : dynamic_cast<const PopupMenuView*>(overlays_.back());
}

void DeviceShell::leave_to_home() {
  at_home_ = true;
  // Activation is cleared while at home, and on_window_changed skips reactivation in that state.
  set_active_window({});
  mark_dirty();
  output_.left_screen();
}

void DeviceShell::return_from_home() {
  // Ignored unless at home; otherwise the topmost application window is made foreground again.
  if (!at_home_) return;
  at_home_ = false;
  if (const WindowHandle window = topmost_app_window()) set_foreground_window(window);
  mark_dirty();
}

}  // namespace cadenzo::platform
