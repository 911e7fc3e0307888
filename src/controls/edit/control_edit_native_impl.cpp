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

using namespace platform;

constexpr Rect initial_rect{0, 0, 100, 30};

WindowHandle handle_of(WParam wparam) { return WindowHandle{static_cast<std::int64_t>(wparam)}; }

}  // namespace

ControlEditNativeImpl::ControlEditNativeImpl(ControlEdit& edit)
    : edit_(edit), form_window_(edit.owner().window()), form_watch_(*this) {
  register_edit_window_class();
  native_ = create_window({edit_class_name, u"", window_style::child, form_window_, initial_rect});
  get_log() << "ControlEditNativeImpl::ControlEditNativeImpl hwnd=" << native_ << " form_hwnd=" << form_window_ << "\n";
  if (native_) WindowHook::attach(*this, native_);
  if (form_window_) WindowHook::attach(form_watch_, form_window_);
}

ControlEditNativeImpl::~ControlEditNativeImpl() {
  WindowHook::detach(form_watch_);
  WindowHook::detach(*this);
  if (native_) destroy_window(native_);
}

WString ControlEditNativeImpl::native_text() const { return window_caption(native_); }

void ControlEditNativeImpl::set_input_mode(WStringView mode) {
  if (mode == u"TextDefault") send_message(native_, edit_msg::set_input_mode, input_mode::text, 0);
  if (mode == u"Numbers") send_message(native_, edit_msg::set_input_mode, input_mode::numbers, 0);
}

void ControlEditNativeImpl::set_text(WStringView text) {
  const WString zero_terminated(text);
  send_message(native_, edit_msg::set_text, 0, reinterpret_cast<LParam>(zero_terminated.c_str()));
}

void ControlEditNativeImpl::give_focus() { set_focus(native_); }

void ControlEditNativeImpl::set_selection(int start, int end) {
  send_message(native_, edit_msg::set_selection, static_cast<WParam>(start), static_cast<LParam>(end));
}

void ControlEditNativeImpl::set_read_only(bool read_only) {
  send_message(native_, edit_msg::set_read_only, read_only ? 1 : 0, 0);
}

void ControlEditNativeImpl::show(bool shown) { show_window(native_, shown); }

void ControlEditNativeImpl::give_focus_and_select_all() {
  give_focus();
  set_selection(0, static_cast<int>(native_text().size()));
}

void ControlEditNativeImpl::return_focus() { set_focus(form_window_); }

void ControlEditNativeImpl::set_position(const Rect& rect) { set_window_rect(native_, rect); }

bool ControlEditNativeImpl::ours(WindowHandle window) const {
  return window && (window == form_window_ || window_parent(window) == form_window_);
}

MessageResult ControlEditNativeImpl::on_message(std::uint32_t message, WParam wparam, LParam, bool&) {
  switch (message) {
    case msg::set_focus: {
      const WindowHandle previous = handle_of(wparam);
      get_log() << "ControlEditNativeImpl::WM_SETFOCUS hwnd=" << native_ << " old_hwnd=" << previous
                << " par=" << window_parent(previous) << "\n";
      if (ours(previous)) {
        get_log() << "ControlEditNativeImpl::WM_SETFOCUS from us\n";
      } else {
        get_log() << "ControlEditNativeImpl::WM_SETFOCUS from another app\n";
        edit_.owner().form().set_active(true);
      }
      edit_.take_focus();
      break;
    }
    case msg::kill_focus: {
      const WindowHandle next = handle_of(wparam);
      get_log() << "ControlEditNativeImpl::WM_KILLFOCUS hwnd=" << native_ << " new_hwnd=" << next
                << " par=" << window_parent(next) << "\n";
      get_log() << (ours(next) ? "ControlEditNativeImpl::WM_KILLFOCUS to us\n"
                               : "ControlEditNativeImpl::WM_KILLFOCUS to another app\n");
      break;
    }
    case msg::key_down:
    case msg::sys_key_down:
      edit_.owner().form().on_key_down(key_from_virtual_key(static_cast<std::uint32_t>(wparam)));
      break;
    case msg::key_up:
    case msg::sys_key_up:
      edit_.owner().form().on_key_up(key_from_virtual_key(static_cast<std::uint32_t>(wparam)));
      break;
    default: break;
  }
  return 0;
}

MessageResult ControlEditNativeImpl::FormWatch::on_message(std::uint32_t message, WParam wparam, LParam lparam, bool&) {
  if (message == msg::command && (static_cast<std::uint32_t>(wparam) >> 16) == edit_notify::change &&
      lparam == static_cast<LParam>(partner_.native_.value)) {
    partner_.on_en_change();
  }
  return 0;
}

void ControlEditNativeImpl::on_en_change() {
  const WString text = native_text();
  if (text == edit_.text()) return;
  edit_.take_native_text(text);
  get_log() << "ControlEditNativeImpl::on_en_change text=" << text << "\n";
}

}  // namespace cadenzo
