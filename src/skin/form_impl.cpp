/*
 * Owns and drives a Form's platform window. Every message goes through window_proc into handle,
 * which forwards size, activation, keys, pointer, menu commands, timers and painting to the Form
 * or the menu manager and says whether the default procedure runs too. After each message a form
 * with a main menu has its menus rebuilt. Painting draws only the collected dirty area, through a
 * back buffer unless the Flicker registry value is set. Command lines from other copies arrive as
 * copy-data, are queued and replayed through a posted message.
 */
#include "skin/form_impl.h"

#include "base/capabilities.h"
#include "base/key_code.h"
#include "base/log.h"
#include "base/registry_access.h"
#include "platform/gfx/window_surface.h"
#include "platform/shell/done_button.h"
#include "platform/shell/shell_services.h"
#include "platform/system/clock.h"
#include "platform/window/focus.h"
#include "platform/window/geometry.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "scheduler/application.h"
#include "skin/form.h"
#include "skin/form_hooks.h"
#include "skin/properties.h"

namespace cadenzo {

namespace {

constexpr platform::WParam size_minimised = 1;
constexpr platform::WParam work_area_changed = 0x3002;
constexpr platform::WParam work_area_changed_too = 47;
constexpr platform::WParam input_panel_changed = 224;
constexpr platform::LParam composition_result = 0x800;  // lparam flag: wparam points at the result text
// Fill of a new back buffer; paint marks the whole client dirty at once, so the fill is painted
// over before it is shown.
constexpr ColorValue fresh_buffer_color = 0xFFFF00;

// The low word gives x and the high word y.
platform::Point point_of(platform::LParam lparam) {
  return {platform::low_word(static_cast<std::uintptr_t>(lparam)),
          platform::high_word(static_cast<std::uintptr_t>(lparam))};
}

// A button counts for the OK command only when enabled and visible.
bool button_usable(const PressableControl& button) { return button.is_enabled() && button.is_visible(); }

// Falls back from the form's _caption translation to skin_ProgramName to the application name.
WString window_caption_for(Form& form) {
  const WString application = Application::instance().application_name();
  Properties* properties = form.properties();
  if (!properties) return application;
  return properties->translate(form.skin_form_name() + u"_caption",
                               properties->translate(u"skin_ProgramName", application));
}

}  // namespace

FormImpl::FormImpl(Form& form, Form* parent) : form_(form) {
  // An absent hook or a null result gives an inert manager, so menu_manager_ is never null
  // afterwards.
  menu_manager_ = form_hooks().make_menu_manager ? form_hooks().make_menu_manager() : nullptr;
  if (!menu_manager_) menu_manager_ = std::make_unique<InertMenuManager>();
  std::uint32_t flicker = 0;
  // Flicker is on only if the value exists and is non-zero.
  flicker_ = reg_read_dword(program_registry_key, u"Flicker", flicker) && flicker != 0;

  const WString& class_name = Application::instance().window_class_name();
  platform::register_window_class({class_name,
                                   platform::class_style::vertical_redraw | platform::class_style::horizontal_redraw |
                                       platform::class_style::double_clicks,
                                   platform::default_window_procedure});
  std::uint32_t style = platform::window_style::clip_children | platform::window_style::visible;
  // A form with a parent is a popup under the parent's window; a top-level form gets a system menu
  // except on smartphones.
  if (parent) {
    style |= platform::window_style::popup;
  } else if (!static_capability_is_smartphone()) {
    style |= platform::window_style::system_menu;
  }
  platform::WindowCreation creation;
  creation.class_name = class_name;
  creation.caption = window_caption_for(form);
  creation.style = style;
  creation.parent = parent ? parent->window() : platform::WindowHandle{};
  window_ = platform::create_window(creation);
  // Installed after creation, so messages sent during create_window reach the default procedure,
  // not this object.
  platform::set_window_procedure(window_, [this](platform::WindowHandle, std::uint32_t id, platform::WParam wparam,
                                                 platform::LParam lparam) { return window_proc(id, wparam, lparam); });
  platform::invalidate_window(window_);
}

FormImpl::~FormImpl() {
  // Hides the done button this form showed. The default procedure goes back in before destruction,
  // so messages sent while the window is destroyed do not reach this object.
  if (!ok_list_.empty()) platform::set_done_button(window_, platform::done_button::hide);
  menu_manager_.reset();
  platform::set_window_procedure(window_, platform::default_window_procedure);
  platform::destroy_window(window_);
}

void FormImpl::register_button_ok(PressableControl& button) {
  ok_list_.push_back(&button);
  get_log() << "FormImpl::register_button_ok size=" << ok_list_.size() << "\n";
  // Shown on the first registration only; list order decides which button on_command presses.
  if (ok_list_.size() == 1) platform::set_done_button(window_, platform::done_button::show);
}

void FormImpl::unregister_button_ok(PressableControl& button) {
  const auto before = ok_list_.size();
  std::erase(ok_list_, &button);
  // An unknown button changes nothing; the done button hides when the last one leaves.
  if (ok_list_.size() == before) return;
  get_log() << "FormImpl::register_button_ok size=" << ok_list_.size() << "\n";
  if (ok_list_.empty()) platform::set_done_button(window_, platform::done_button::hide);
}

void FormImpl::set_focus_if_activated() {
  get_log() << "FormImpl::set_focus_if_activated\n";
  platform::set_focus(window_);
}

void FormImpl::mark_dirty(const platform::Rect& rect) {
  if (rect.empty()) return;
  // The union grows until paint consumes it; empty rects are dropped.
  dirty_ = platform::unite(dirty_, rect);
  platform::invalidate_window(window_, rect);
}

void FormImpl::mark_all_dirty() { mark_dirty(platform::client_rect(window_)); }

platform::MessageResult FormImpl::window_proc(std::uint32_t id, platform::WParam wparam, platform::LParam lparam) {
  platform::MessageResult result = 0;
  // handle returns true when the default procedure should also run; its result then replaces any
  // result handle set.
  const bool default_handling = handle(id, wparam, lparam, result);
  if (default_handling) result = platform::default_window_procedure(window_, id, wparam, lparam);
  // Every message, handled or not, is followed by a rebuild when the form has a main menu.
  if (form_.menu_main()) menu_manager_->rebuild(form_);
  return result;
}

bool FormImpl::handle(std::uint32_t id, platform::WParam wparam, platform::LParam lparam,
                      platform::MessageResult& result) {
  const bool smartphone = static_capability_is_smartphone();
  switch (id) {
    case platform::msg::size: on_size(wparam, lparam); return true;
    case platform::msg::activate: return on_activate(platform::low_word(wparam) != 0, smartphone);
    // On smartphones focus changes are only logged.
    case platform::msg::set_focus:
      if (smartphone)
        log_focus_change("WM_SETFOCUS", {static_cast<std::int64_t>(wparam)}, "from us", "from another app");
      return false;
    case platform::msg::kill_focus:
      if (smartphone) log_focus_change("WM_KILLFOCUS", {static_cast<std::int64_t>(wparam)}, "to us", "to another app");
      return true;
    case platform::msg::paint: paint(); return false;
    // The default procedure never sees the close message; on_close decides.
    case platform::msg::close: on_close(); return false;
    // Reports the background as erased; paint draws it itself.
    case platform::msg::erase_background: result = 1; return false;
    case platform::msg::setting_change:
    case form_message::settings_changed: on_settings_changed(wparam); return true;
    case platform::msg::copy_data: return on_copy_data(lparam, result);
    case form_message::instance_command: run_pending_command(); return true;
    case platform::msg::key_down:
    case platform::msg::sys_key_down:
    case platform::msg::key_up:
    case platform::msg::sys_key_up:
    case platform::msg::character:
    case form_message::key:
    case platform::msg::ime_composition: return handle_key_message(id, wparam, lparam, smartphone, result);
    case platform::msg::command:
    case platform::msg::init_menu_popup:
    case platform::msg::hot_key: handle_menu_message(id, wparam, lparam); return true;
    case platform::msg::timer: form_.on_window_timer(static_cast<WindowTimerId>(wparam)); return true;
    case platform::msg::mouse_move:
    case platform::msg::left_button_down:
    case platform::msg::left_button_double_click:
    case platform::msg::left_button_up:
    case platform::msg::capture_changed: handle_pointer_message(id, lparam); return true;
    // Unlisted messages get only the default procedure.
    default: return true;
  }
}

void FormImpl::on_size(platform::WParam wparam, platform::LParam lparam) {
  // A minimise message is skipped; otherwise the form gets the new client size and the back buffer
  // is dropped, to be made again at that size.
  if (wparam == size_minimised) return;
  form_.on_size({0, 0}, {platform::low_word(static_cast<std::uintptr_t>(lparam)),
                         platform::high_word(static_cast<std::uintptr_t>(lparam))});
  mark_all_dirty();
  drop_back_buffer();
}

// Off smartphones activation sets the form active and lays it out again. On smartphones a focused
// control may claim the activation, which then skips default handling.
bool FormImpl::on_activate(bool active, bool smartphone) {
  if (active) {
    form_.on_activated();
  } else {
    form_.on_deactivated();
  }
  if (!smartphone) {
    if (active) {
      form_.set_active(true);
      form_.layout_window();
      menu_manager_->set_visible(form_, platform::is_window_visible(window_));
    } else {
      form_.set_active(false);
    }
  } else if (active && form_.focused() && form_.focused()->on_window_activated()) {
    return false;
  }
  return true;
}

void FormImpl::on_close() {
  get_log() << platform::tick_count() << " WM_CLOSE received\n";
  // A refused close leaves everything as it is.
  if (!form_.can_close()) return;
  // Posted, not sent, so the modal loop ends only after this handler returns; the parent takes the
  // foreground before this window hides.
  platform::post_message(window_, form_message::closed, 0, 0);
  if (form_.parent()) platform::set_foreground_window(form_.parent()->window());
  platform::show_window(window_, false);
}

bool FormImpl::on_copy_data(platform::LParam lparam, platform::MessageResult& result) {
  const auto* data = reinterpret_cast<const platform::CopyData*>(lparam);
  // Only id 0 is taken. The size counts bytes, so 20 bytes give 10 UTF-16 units.
  if (!data || data->id != 0) return true;
  const auto* text = static_cast<const char16_t*>(data->data);
  pending_commands_.emplace_back(text ? WString(text, data->size / 2) : WString());
  // The command runs later from the queue, after the sender's call has returned.
  platform::post_message(window_, form_message::instance_command, 0, 0);
  result = 1;
  return false;
}

void FormImpl::run_pending_command() {
  // One command per posted message, oldest first; an empty queue is ignored.
  if (pending_commands_.empty()) return;
  const WString text = std::move(pending_commands_.front());
  pending_commands_.pop_front();
  form_.on_instance_command(text);
}

bool FormImpl::handle_key_message(std::uint32_t id, platform::WParam wparam, platform::LParam lparam, bool smartphone,
                                  platform::MessageResult& result) {
  // Raw key-downs and characters reach the form here only on smartphones; elsewhere the modal loop
  // has already turned them into form_message::key, so taking them here too would handle each key
  // twice.
  switch (id) {
    case platform::msg::key_down:
    case platform::msg::sys_key_down:
      if (smartphone) form_.on_key_down(key_from_virtual_key(static_cast<std::uint32_t>(wparam)));
      return true;
    case platform::msg::key_up:
    case platform::msg::sys_key_up:
      form_.on_key_up(key_from_virtual_key(static_cast<std::uint32_t>(wparam)));
      return true;
    case platform::msg::character:
      if (smartphone && wparam >= 32) {
        const char16_t c = static_cast<char16_t>(wparam);
        form_.on_text(WStringView(&c, 1));
      }
      return true;
    case form_message::key: {
      const char16_t c = static_cast<char16_t>(lparam);
      // The text goes first; the key is forwarded only if the character is 0 or no control took
      // it.
      const bool taken = c != 0 && form_.on_text(WStringView(&c, 1));
      if (!taken && wparam != 0) form_.on_key_down(key_from_virtual_key(static_cast<std::uint32_t>(wparam)));
      return true;
    }
    default:  // an input method's composition
      // Only a finished composition carries text, and wparam then points at the result string.
      if (!(lparam & composition_result) || !wparam) return true;
      form_.on_text(*reinterpret_cast<const std::u16string*>(wparam));
      result = 1;
      return false;
  }
}

void FormImpl::handle_menu_message(std::uint32_t id, platform::WParam wparam, platform::LParam lparam) {
  switch (id) {
    // Only the low 16 bits of wparam are the command id.
    case platform::msg::command: on_command(static_cast<std::uint32_t>(wparam & 0xFFFF)); break;
    case platform::msg::init_menu_popup:
      menu_manager_->on_init_popup(form_, platform::MenuHandle{static_cast<std::int64_t>(wparam)},
                                   static_cast<std::uint32_t>(lparam) & 0xFFFF);
      break;
    default: {  // the back key, registered as a hot key
      const auto value = static_cast<std::uint32_t>(lparam);
      // The high 16 bits of lparam and bit 0x1000 are passed on unchanged.
      menu_manager_->on_back_key(form_, value >> 16, (value & 0x1000) != 0);
      break;
    }
  }
}

void FormImpl::handle_pointer_message(std::uint32_t id, platform::LParam lparam) {
  switch (id) {
    case platform::msg::mouse_move:
      last_pointer_ = point_of(lparam);
      form_.on_pointer_move(point_of(lparam));
      break;
    case platform::msg::left_button_down: left_button_down(point_of(lparam)); break;
    case platform::msg::left_button_double_click: pointer_down(left, point_of(lparam), true); break;
    case platform::msg::left_button_up: pointer_up(left, point_of(lparam)); break;
    default:  // the capture went elsewhere: buttons still down come up where the pointer was
      get_log() << "WM_CAPTURECHANGED\n";
      for (Button button : {left, middle, right}) {
        if (!buttons_[button].down) continue;
        buttons_[button].down = false;
        forward_up(button, last_pointer_, buttons_[button].double_click);
      }
      break;
  }
}

void FormImpl::log_focus_change(const char* what, platform::WindowHandle other, const char* ours, const char* theirs) {
  const platform::WindowHandle parent = platform::window_parent(other);
  // The other window is the old focus holder for set-focus and the new one for kill-focus; whether
  // its parent is this window picks the label.
  const char* other_name = std::string_view(what) == "WM_SETFOCUS" ? " old_hwnd=" : " new_hwnd=";
  get_log() << what << " hwnd=" << window_ << other_name << other << " par=" << parent << "\n";
  get_log() << what << " " << (parent == window_ ? ours : theirs) << "\n";
}

void FormImpl::on_settings_changed(platform::WParam code) {
  // Either work-area code first sends the #ScreenResolution# command to the form, then lays the
  // window out; an input-panel change only lays it out.
  if (code == work_area_changed || code == work_area_changed_too) {
    form_.on_command(nullptr, u"#ScreenResolution#");
    form_.layout_window();
  } else if (code == input_panel_changed) {
    form_.layout_window();
  }
}

void FormImpl::on_command(std::uint32_t command_id) {
  // The OK command presses the first usable registered button, then, like every command, also
  // reaches the menu manager.
  if (command_id == platform::command_id::ok) {
    get_log() << "FormImpl::window_proc WM_COMMAND IDOK\n";
    for (PressableControl* button : ok_list_) {
      if (!button_usable(*button)) continue;
      get_log() << "Button found!!!\n";
      button->click_at_centre();
      break;
    }
  }
  menu_manager_->on_menu_command(form_, command_id);
}

void FormImpl::left_button_down(platform::Point point) {
  Control* under = form_.control_at(point);
  // A tap-and-hold on a control that takes gestures becomes a right-button down and up at that
  // point instead of a left press.
  if (under && under->gestures(point) && platform::recognize_tap_and_hold(window_, point)) {
    pointer_down(right, point, false);
    pointer_up(right, point);
    return;
  }
  pointer_down(left, point, false);
}

void FormImpl::pointer_down(Button button, platform::Point point, bool double_click) {
  const bool any_down = buttons_[left].down || buttons_[middle].down || buttons_[right].down;
  // Capture is taken only by the first button down, so it is held until the last one comes up.
  if (!any_down) platform::set_capture(window_);
  last_pointer_ = point;
  buttons_[button] = {true, double_click};
  forward_down(button, point, double_click);
}

void FormImpl::pointer_up(Button button, platform::Point point) {
  last_pointer_ = point;
  bool others_down = false;
  for (Button other : {left, middle, right}) others_down |= other != button && buttons_[other].down;
  // Released before the down check, so an up for a button never seen down still frees capture when
  // no other is held; that up is not forwarded.
  if (!others_down && platform::capture_window() == window_) platform::release_capture();
  if (!buttons_[button].down) return;
  buttons_[button].down = false;
  forward_up(button, point, buttons_[button].double_click);
}

void FormImpl::forward_down(Button button, platform::Point point, bool double_click) {
  switch (button) {
    case left: form_.on_left_down(point, double_click); break;
    case middle: form_.on_middle_down(point, double_click); break;
    case right: form_.on_right_down(point, double_click); break;
  }
}

void FormImpl::forward_up(Button button, platform::Point point, bool double_click) {
  switch (button) {
    case left: form_.on_left_up(point, double_click); break;
    case middle: form_.on_middle_up(point, double_click); break;
    case right: form_.on_right_up(point, double_click); break;
  }
}

// The dirty area clipped to the client is drawn once and then cleared. With Flicker on it goes
// straight to the window. Otherwise it goes into a back buffer made at client size when none
// exists, and the whole buffer is copied to the window.
void FormImpl::paint() {
  platform::PaintScope scope(window_);
  const platform::Rect client = platform::client_rect(window_);
  auto draw = [&](platform::DrawingContext& dc) {
    const platform::Rect region = platform::intersect(dirty_, client);
    // Cleared before drawing, so areas marked during painting wait for the next paint.
    dirty_ = {};
    if (region.empty()) return;
    dc.set_clip(region);
    Surface surface{dc};
    form_.background().draw(surface, {0, 0}, form_.size());
    form_.paint(surface, region);
    dc.reset_clip();
  };
  if (flicker_) {
    draw(scope.context());
    return;
  }
  // An empty client skips painting and leaves dirty_ as it is.
  if (client.empty()) return;
  if (!back_buffer_) {
    back_buffer_ = platform::make_bitmap(client.width(), client.height(), to_screen_color(fresh_buffer_color));
    dirty_ = client;
  }
  HDCSelector buffer(scope.context(), back_buffer_);
  draw(buffer.context());
  // The whole buffer is copied, since areas outside the region still hold the earlier frame.
  scope.context().bit_blt({0, 0}, {client.width(), client.height()}, buffer.context(), {0, 0});
}

}  // namespace cadenzo
