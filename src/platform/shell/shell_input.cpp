// DeviceShell: input from the backend, routed to the shell's parts and to windows.
#include <cstdlib>

#include "platform/shell/desktop_keys.h"
#include "platform/shell/device_shell.h"
#include "platform/shell/key_state.h"
#include "platform/shell/menu_bar.h"
#include "platform/shell/shell_services.h"
#include "platform/system/clock.h"
#include "platform/system/device_profile.h"
#include "platform/window/double_click_time.h"
#include "platform/window/focus.h"
#include "platform/window/geometry.h"
#include "platform/window/message_queue.h"

namespace cadenzo::platform {

namespace {

// Private messages of the shell's host window.
constexpr std::uint32_t host_press_button = msg::user + 0x700;  // wparam: key index, lparam: bar

constexpr WParam stylus_flag = 0x0001;  // the left-button flag of pointer messages
// The lparam of every posted key-down and character message; key_up_flags is the lparam of key-up
// messages.
constexpr LParam key_down_flags = 1;
constexpr LParam key_up_flags = static_cast<LParam>(0xC0000001u);

// Lowercases only the ASCII capitals of the class name, so "Edit" or "CAPEDIT" match as well.
bool is_edit_class(WindowHandle window) {
  std::u16string name = window_class_name(window);
  for (auto& c : name) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return name == u"edit" || name == u"capedit";
}

}  // namespace

// Routes a stylus event in order of priority: the home screen, then the topmost overlay, then a
// press tracked on one of the bars, and only then the window holding the capture or under the
// stylus.
void DeviceShell::pointer(PointerAction action, Point p) {
  // At home every event is swallowed; only a press leaves home, and that press reaches no window.
  if (at_home_) {
    if (action == PointerAction::down) return_from_home();
    return;
  }
  // Only the last overlay opened sees the stylus.
  if (!overlays_.empty()) {
    overlays_.back()->pointer(action, p);
    overlay_changed();
    return;
  }
  if (action == PointerAction::down) {
    // A press in an uncovered bar starts tracking it; later moves and the release stay with the
    // bar, even off it, until the release.
    if (top_bar().contains(p) && !bar_covered(top_bar())) {
      const auto nav = navigation_bar_layout();
      bar_press_ = BarPress::ok;
      ok_pressed_ = nav.ok_button.contains(p);
      mark_dirty();
      return;
    }
    if (bottom_bar().contains(p) && !bar_covered(bottom_bar())) {
      bar_press_ = BarPress::menu_key;
      // The key fires at release only if this index is non-negative and the release lands on the
      // same key.
      pressed_key_ = hit_menu_bar(menu_bar_layout(), p);
      mark_dirty();
      return;
    }
  }
  if (bar_press_ != BarPress::none) {
    const bool ok_hit = navigation_bar_layout().ok_button.contains(p);
    const auto bar = menu_bar_layout();
    const int key_hit = hit_menu_bar(bar, p);
    if (action == PointerAction::up) {
      // The action fires only when the release is over what was pressed: pressing key 1 and
      // releasing over key 0 posts nothing. OK goes straight to the bar's owner as a command,
      // while a menu key is posted to the host window with the owner's bar so host_procedure can
      // check it again.
      if (bar_press_ == BarPress::ok && ok_pressed_ && ok_hit) {
        if (const WindowHandle owner = bar_owner()) post_message(owner, msg::command, command_id::ok, 0);
      } else if (bar_press_ == BarPress::menu_key && pressed_key_ >= 0 && pressed_key_ == key_hit) {
        post_message(host_, host_press_button, static_cast<WParam>(pressed_key_),
                     static_cast<LParam>(menu_bar_of(bar_owner()).value));
      }
      // Every release ends the bar press, whether it fired or not.
      bar_press_ = BarPress::none;
      ok_pressed_ = false;
      pressed_key_ = -1;
    }
    mark_dirty();
    return;
  }

  // A window holding the capture gets the event wherever the stylus is, even when disabled;
  // otherwise the window under the point gets it only if it and its top-level window are enabled.
  WindowHandle target = capture_window();
  if (!target) target = window_from_point(p);
  if (!target) return;
  const WindowHandle top = top_level_ancestor(target);
  if (!capture_window() && (!is_window_enabled(target) || !is_window_enabled(top))) return;  // disabled: dropped
  const Point client = screen_to_client(target, p);
  const LParam where = make_lparam(client.x, client.y);
  switch (action) {
    case PointerAction::down: {
      // A press on an inactive top-level window brings it forward before the press is posted.
      if (top != active_window()) set_foreground_window(top);
      const std::uint32_t now = tick_count();
      const int slop = scale_for_dpi(4, device_profile());
      // A double click needs a class that asks for them, the same window, a gap under the
      // double-click time and a move of at most slop pixels each way; at 192 dpi the slop is
      // (4*192+48)/96 = 8. The unsigned tick difference stays right across a wrap of the tick
      // count.
      const bool twice = (window_class_style(target) & class_style::double_clicks) && target == last_down_window_ &&
                         now - last_down_tick_ < static_cast<std::uint32_t>(double_click_time().count()) &&
                         std::abs(p.x - last_down_point_.x) <= slop && std::abs(p.y - last_down_point_.y) <= slop;
      last_down_window_ = twice ? WindowHandle{} : target;  // a third press starts afresh
      last_down_point_ = p;
      last_down_tick_ = now;
      stylus_down_ = true;
      post_input_message(target, twice ? msg::left_button_double_click : msg::left_button_down, stylus_flag, where);
      break;
    }
    // Moves carry the left-button flag only between a window press and its release; bar presses
    // never set stylus_down_.
    case PointerAction::move: post_input_message(target, msg::mouse_move, stylus_down_ ? stylus_flag : 0, where); break;
    case PointerAction::up:
      stylus_down_ = false;
      post_input_message(target, msg::left_button_up, 0, where);
      break;
  }
}

// Routes a key: home first, then the shell's own keys by their role, then the topmost overlay,
// then the focus window or, without one, the active window.
void DeviceShell::key(std::uint32_t virtual_key, bool down) {
  // Any key press leaves home and is itself dropped.
  if (at_home_) {
    if (down) return_from_home();
    return;
  }
  switch (desktop_key_role(virtual_key, device_profile())) {
    case KeyRole::rotate:
      // Turning steps through the four orientations, 3 wrapping to 0, and is ignored while an
      // overlay is up.
      if (down && overlays_.empty()) rotate((device_profile().orientation + 1) & 3);
      return;
    case KeyRole::soft_left:
    case KeyRole::soft_right: {
      const int which = desktop_key_role(virtual_key, device_profile()) == KeyRole::soft_left ? 0 : 1;
      // Soft keys act on the press only; their release is dropped, and neither reaches a window.
      if (!overlays_.empty()) {
        if (down) {
          overlays_.back()->soft_key(which);
          overlay_changed();
        }
      } else if (down) {
        press_soft_key(which);
      }
      return;
    }
    case KeyRole::back:
      // With an overlay up, Back falls through and reaches the overlay's key handler under its own
      // virtual key.
      if (!overlays_.empty()) break;  // Back dismisses like Esc
      back_key(down);
      return;
    case KeyRole::device_key: break;
  }
  if (!overlays_.empty()) {
    overlays_.back()->key(virtual_key, down);
    overlay_changed();
    return;
  }
  // Key state is recorded only for keys that reach windows, not for those an overlay takes.
  set_key_down(virtual_key, down);
  WindowHandle target = focus_window();
  if (!target) target = active_window();
  if (!target) return;
  post_input_message(target, down ? msg::key_down : msg::key_up, virtual_key, down ? key_down_flags : key_up_flags);
}

void DeviceShell::character(char16_t c) {
  // Characters at home are dropped without leaving home, unlike keys.
  if (at_home_) return;
  if (!overlays_.empty()) {
    overlays_.back()->character(c);
    overlay_changed();
    return;
  }
  WindowHandle target = focus_window();
  if (!target) target = active_window();
  if (target) post_input_message(target, msg::character, c, key_down_flags);
}

// Posts the soft key's press to the host window instead of pressing it here; an index beyond the
// bar's keys, as 1 on a bar with one key, does nothing.
void DeviceShell::press_soft_key(int which) {
  const auto layout = menu_bar_layout();
  if (which < 0 || which >= static_cast<int>(layout.keys.size())) return;
  post_message(host_, host_press_button, static_cast<WParam>(which),
               static_cast<LParam>(menu_bar_of(bar_owner()).value));
}

void DeviceShell::back_key(bool down) {
  const WindowHandle owner = bar_owner();
  const WindowHandle bar = menu_bar_of(owner);
  // The bar decides what Back does: notify posts it to the owner as a hot key with Escape,
  // carrying the key-up flag on release; no_default stops there.
  const std::uint32_t flags = menu_bar_back_key_flags(bar, !down);
  if (flags & back_key::notify) {
    post_input_message(owner, msg::hot_key, 0, make_lparam(down ? 0 : back_key::key_up_flag, vk::escape));
  }
  if (flags & back_key::no_default) return;
  // The shell's own action: Backspace in an edit box, otherwise leave on release.
  if (is_edit_class(focus_window())) {
    send_back_to_focus_window(msg::hot_key, 0, make_lparam(down ? 0 : back_key::key_up_flag, vk::escape));
  } else if (!down) {
    leave_to_home();
  }
}

// Handles only the shell's private button message; all others go to the default procedure.
MessageResult DeviceShell::host_procedure(WindowHandle window, std::uint32_t id, WParam wparam, LParam lparam) {
  if (id != host_press_button) return default_window_procedure(window, id, wparam, lparam);
  const WindowHandle bar{static_cast<std::int64_t>(lparam)};
  const auto layout = menu_bar_layout();
  const int key = static_cast<int>(wparam);
  // The message was posted earlier, so it is checked again: a key index outside the current
  // layout, or a bar that no longer belongs to the current owner, is dropped.
  if (key < 0 || key >= static_cast<int>(layout.keys.size()) || menu_bar_of(bar_owner()) != bar) return 0;
  const Rect& r = layout.keys[key].rect;
  // The popup is anchored at the key's left edge on the bar's top, opening upward; the right soft
  // key of a soft-key layout is anchored at its right edge instead.
  Point anchor{r.left, layout.bar.top};
  std::uint32_t alignment = track_flags::left | track_flags::bottom;
  if (layout.soft_keys && key == 1) {
    anchor.x = r.right;
    alignment = track_flags::right | track_flags::bottom;
  }
  // The pressed key is cleared before press_menu_bar_button runs.
  pressed_key_ = -1;
  press_menu_bar_button(bar, layout.keys[key].button, anchor, alignment);
  return 0;
}

}  // namespace cadenzo::platform
