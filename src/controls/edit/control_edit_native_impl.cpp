/*
 * Keeps a native edit child window over the form and the ControlEdit in step. Calls from the
 * control for text, selection, read-only state, input mode, focus, placement and visibility become
 * messages or window calls on that child. Two hooks carry traffic back: this object, hooked on the
 * child, hands focus to the control and forwards key presses to the form, while FormWatch, hooked
 * on the form window, catches the child's change notifications and copies its text into the
 * control. The destructor unhooks both before destroying the child.
 */
#include "controls/edit/control_edit_native_impl.h"

#include "base/key_code.h"
#include "base/log.h"
#include "controls/edit/control_edit.h"
#include "platform/shell/edit_window.h"
#include "platform/window/focus.h"
#include "platform/window/geometry.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "skin/form.h"

namespace cadenzo {

namespace {

// Size at creation only; make_partner's set_position call replaces it.
constexpr platform::Rect initial_rect{0, 0, 100, 30};

// Focus messages carry the other window's handle in wparam.
platform::WindowHandle handle_of(platform::WParam wparam) {
  return platform::WindowHandle{static_cast<std::int64_t>(wparam)};
}

}  // namespace

ControlEditNativeImpl::ControlEditNativeImpl(ControlEdit& edit)
    : edit_(edit), form_window_(edit.owner().window()), form_watch_(*this) {
  platform::register_edit_window_class();
  native_ = platform::create_window(
      {platform::edit_class_name, u"", platform::window_style::child, form_window_, initial_rect});
  get_log() << "ControlEditNativeImpl::ControlEditNativeImpl hwnd=" << native_ << " form_hwnd=" << form_window_ << "\n";
  // Each hook is attached only when its window exists.
  if (native_) WindowHook::attach(*this, native_);
  if (form_window_) WindowHook::attach(form_watch_, form_window_);
}

ControlEditNativeImpl::~ControlEditNativeImpl() {
  WindowHook::detach(form_watch_);
  WindowHook::detach(*this);
  if (native_) platform::destroy_window(native_);
}

WString ControlEditNativeImpl::native_text() const { return platform::window_caption(native_); }

void ControlEditNativeImpl::set_input_mode(WStringView mode) {
  if (mode == u"TextDefault")
    platform::send_message(native_, platform::edit_msg::set_input_mode, platform::input_mode::text, 0);
  if (mode == u"Numbers")
    platform::send_message(native_, platform::edit_msg::set_input_mode, platform::input_mode::numbers, 0);
}

void ControlEditNativeImpl::set_text(WStringView text) {
  // The message needs a zero-terminated string, which a view does not promise; the copy lives
  // until send_message returns.
  const WString zero_terminated(text);
  platform::send_message(native_, platform::edit_msg::set_text, 0,
                         reinterpret_cast<platform::LParam>(zero_terminated.c_str()));
}

void ControlEditNativeImpl::give_focus() { platform::set_focus(native_); }

void ControlEditNativeImpl::set_selection(int start, int end) {
  platform::send_message(native_, platform::edit_msg::set_selection, static_cast<platform::WParam>(start),
                         static_cast<platform::LParam>(end));
}

void ControlEditNativeImpl::set_read_only(bool read_only) {
  platform::send_message(native_, platform::edit_msg::set_read_only, read_only ? 1 : 0, 0);
}

void ControlEditNativeImpl::show(bool shown) { platform::show_window(native_, shown); }

void ControlEditNativeImpl::give_focus_and_select_all() {
  give_focus();
  // The end is the native text's length in UTF-16 units, read from the window itself.
  set_selection(0, static_cast<int>(native_text().size()));
}

void ControlEditNativeImpl::return_focus() { platform::set_focus(form_window_); }

void ControlEditNativeImpl::set_position(const platform::Rect& rect) { platform::set_window_rect(native_, rect); }

bool ControlEditNativeImpl::ours(platform::WindowHandle window) const {
  // The form or a direct child of it; a null handle never counts.
  return window && (window == form_window_ || platform::window_parent(window) == form_window_);
}

platform::MessageResult ControlEditNativeImpl::on_message(std::uint32_t message, platform::WParam wparam,
                                                          platform::LParam, bool&) {
  switch (message) {
    case platform::msg::set_focus: {
      const platform::WindowHandle previous = handle_of(wparam);
      get_log() << "ControlEditNativeImpl::WM_SETFOCUS hwnd=" << native_ << " old_hwnd=" << previous
                << " par=" << platform::window_parent(previous) << "\n";
      // Focus from outside the form's windows first reactivates the form; either way the control
      // takes the focus so the form's focus follows the native box.
      if (ours(previous)) {
        get_log() << "ControlEditNativeImpl::WM_SETFOCUS from us\n";
      } else {
        get_log() << "ControlEditNativeImpl::WM_SETFOCUS from another app\n";
        edit_.owner().form().set_active(true);
      }
      edit_.take_focus();
      break;
    }
    case platform::msg::kill_focus: {
      const platform::WindowHandle next = handle_of(wparam);
      get_log() << "ControlEditNativeImpl::WM_KILLFOCUS hwnd=" << native_ << " new_hwnd=" << next
                << " par=" << platform::window_parent(next) << "\n";
      get_log() << (ours(next) ? "ControlEditNativeImpl::WM_KILLFOCUS to us\n"
                               : "ControlEditNativeImpl::WM_KILLFOCUS to another app\n");
      break;
    }
    case platform::msg::key_down:
    case platform::msg::sys_key_down:
      // Keys reach the form's handler too, translated from virtual keys, so its shortcuts work
      // while the native box has the keyboard.
      edit_.owner().form().on_key_down(key_from_virtual_key(static_cast<std::uint32_t>(wparam)));
      break;
    case platform::msg::key_up:
    case platform::msg::sys_key_up:
      edit_.owner().form().on_key_up(key_from_virtual_key(static_cast<std::uint32_t>(wparam)));
      break;
    default: break;
  }
  return 0;
}

platform::MessageResult ControlEditNativeImpl::FormWatch::on_message(std::uint32_t message, platform::WParam wparam,
                                                                     platform::LParam lparam, bool&) {
  // Only a change notification (high word of wparam) from this partner's own window counts; other
  // children's notifications are ignored.
  if (message == platform::msg::command &&
      (static_cast<std::uint32_t>(wparam) >> 16) == platform::edit_notify::change &&
      lparam == static_cast<platform::LParam>(partner_.native_.value)) {
    partner_.on_en_change();
  }
  return 0;
}

void ControlEditNativeImpl::on_en_change() {
  const WString text = native_text();
  // Unchanged text is dropped, which stops the echo of ControlEdit::set_text from raising
  // on_text_changed twice.
  if (text == edit_.text()) return;
  edit_.take_native_text(text);
  get_log() << "ControlEditNativeImpl::on_en_change text=" << text << "\n";
}

}  // namespace cadenzo
