/*
 * Implements the skinned top-level form. Construction registers the form, reads its background and
 * start positions from the skin, places the window and builds automatic controls, and refresh
 * repeats that reading and also sets the caption. Pressed keys are kept in a bitset that
 * deactivation clears. Menu providers stay sorted by order, and each change asks the main menu's
 * manager to rebuild. do_modal saves the outer modal form in a file-wide pointer and runs a
 * message loop until this form's closed message arrives, then restores the outer form, the parent
 * and any forms it disabled.
 */
#include "skin/form.h"

#include <algorithm>

#include "base/capabilities.h"
#include "base/device_quirks.h"
#include "base/fatal.h"
#include "base/log.h"
#include "base/text_sink.h"
#include "platform/shell/message_box.h"
#include "platform/shell/shell_services.h"
#include "platform/system/clock.h"
#include "platform/window/focus.h"
#include "platform/window/geometry.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "skin/form_impl.h"
#include "skin/properties.h"
#include "skin/work_area.h"

namespace cadenzo {

namespace {

// Set by do_modal and restored on return, so nested loops unwind correctly; the destructor clears
// it if the dying form is the one stored.
Form* current_modal_form = nullptr;

// The reading of the tick counter the modal loop's log lines count from.
std::uint32_t process_start_tick() {
  // Fixed on the first call, and each constructor makes one, so the modal log counts from no later
  // than the first form built.
  static const std::uint32_t start = platform::tick_count();
  return start;
}

void log_modal_step(int step) {
  // The tick difference is scaled by 0.001, so 2500 prints 2.5; unsigned subtraction stays right
  // across one counter wrap.
  get_log() << static_cast<double>(platform::tick_count() - process_start_tick()) * 0.001 << " Form::do_modal: " << step
            << "\n";
}

Form* as_form(RegisteredForm* registered) { return dynamic_cast<Form*>(registered); }

// Checked before touching a saved Form pointer after a loop, since a form destroyed meanwhile has
// unregistered itself.
bool still_registered(const Form* form) {
  const auto& forms = registered_forms();
  return std::any_of(forms.begin(), forms.end(), [&](RegisteredForm* r) { return as_form(r) == form; });
}

// One axis of the window layout for a start position.
void place_axis(int start_position, int required, int work_origin, int work_length, int reference_origin,
                int reference_length, int skin_position, int& position, int& length) {
  // Codes: 0 takes the skin's Position, 1 centres in the work area, 2 centres on the reference, 3
  // starts at the work origin at least work-area long, 4 aligns to the work-area start, 5 to its
  // end. E.g. code 1 with work origin 0, length 240 and required 100 gives position 70.
  switch (start_position) {
    case 0:
      length = required;
      position = skin_position;
      break;
    case 1:
      length = required;
      position = work_origin + (work_length - length) / 2;
      break;
    case 2:
      length = required;
      position = reference_origin + (reference_length - length) / 2;
      break;
    case 3:
      length = std::max(required, work_length);
      position = work_origin;
      break;
    case 4:
      length = required;
      position = work_origin;
      break;
    case 5:
      length = required;
      position = work_origin + work_length - length;
      break;
    default: break;  // keeps the current size and position
  }
}

}  // namespace

Form* Form::current_modal() { return current_modal_form; }

// impl_ must exist before read_form_properties, which lays out and marks dirty through it.
Form::Form(Form* parent, Properties* properties, WStringView skin_form_name, ControlNotifications* controller)
    : ControlContainer(properties, skin_form_name, controller), parent_(parent) {
  process_start_tick();
  impl_ = std::make_unique<FormImpl>(*this, parent);
  register_form(this);
  read_form_properties();
  create_auto_controls();
}

Form::~Form() {
  unregister_form(this);
  if (current_modal_form == this) current_modal_form = nullptr;
  // Controls go while the window is there: some unregister from it as they leave.
  destroy_controls();
  background_ = Picture();
  impl_.reset();
}

// An empty handle once impl_ is gone at the end of destruction.
platform::WindowHandle Form::window() const { return impl_ ? impl_->window() : platform::WindowHandle{}; }

void Form::invalidate(const platform::Rect& rect) {
  if (impl_) impl_->mark_dirty(rect);
}

// StartPosition is the default for both axes, so StartPosition=1 with StartPositionY=4 centres
// horizontally and aligns to the work-area top. Without a skin or name the old values stay.
// Marking everything dirty and dropping the back buffer makes the next paint redraw at the new
// size.
void Form::read_form_properties() {
  Properties* skin = properties();
  if (skin && !skin_form_name().empty()) {
    background_ = skin->get_form_picture(skin_form_name(), u"Background", Picture());
    const int start = skin->get_form_int(skin_form_name(), u"StartPosition", 0);
    start_position_x_ = skin->get_form_int(skin_form_name(), u"StartPositionX", start);
    start_position_y_ = skin->get_form_int(skin_form_name(), u"StartPositionY", start);
  }
  layout_window();
  impl_->mark_all_dirty();
  impl_->drop_back_buffer();
  if (menu_main_) {
    impl_->menu_manager().mark_dirty();
    menu_main_->repaint();
  }
}

void Form::refresh() {
  ControlContainer::refresh();  // auto-controls again, every control's properties, z-order
  read_form_properties();
  layout_controls();
  Properties* skin = properties();
  if (!skin) return;
  // A translation named after the form plus _caption wins, then skin_ProgramName; with neither,
  // the caption is left unchanged.
  if (auto caption = skin->find_translation(skin_form_name() + u"_caption")) {
    platform::set_window_caption(window(), *caption);
  } else if (auto name = skin->find_translation(u"skin_ProgramName")) {
    platform::set_window_caption(window(), *name);
  }
}

void Form::layout_window() {
  const platform::Size required = required_size();
  const platform::Size current = size();
  // Only codes outside 0 to 5 keep this size; the cases of place_axis replace it.
  platform::Size window_size{std::max(current.width, required.width), std::max(current.height, required.height)};
  const platform::Rect now = platform::window_rect(window());
  platform::Point position{now.left, now.top};
  // Code 6 on either axis, or a size still 0 by 0, leaves the window as it is, and first_layout_
  // stays true.
  if (start_position_x_ == 6 || start_position_y_ == 6 || (current.width == 0 && current.height == 0)) return;
  const platform::Rect work = current_work_area();
  // A form without a parent centres on the work area for code 2, as for code 1.
  const platform::Rect reference = parent_ ? platform::window_rect(parent_->window()) : work;
  platform::Point skin_position{0, 0};
  if ((start_position_x_ == 0 || start_position_y_ == 0) && properties() && !skin_form_name().empty()) {
    skin_position = properties()->get_form_point(skin_form_name(), u"Position", {0, 0});
  }
  place_axis(start_position_x_, required.width, work.left, work.width(), reference.left, reference.width(),
             skin_position.x, position.x, window_size.width);
  place_axis(start_position_y_, required.height, work.top, work.height(), reference.top, reference.height(),
             skin_position.y, position.y, window_size.height);
  // E.g. X code 1 and Y code 3 on a 240 by 320 work area at the origin with required 200 by 100
  // gives left 20, top 0, size 200 by 320.
  platform::set_window_rect(window(), platform::Rect::from(position, window_size));
  first_layout_ = false;
}

void Form::on_instance_command(WStringView) {
  platform::show_window(window(), true);
  platform::set_foreground_window(window());
}

// Only the top-level form shows the box. A child closes itself if modal and passes the failure up,
// so every modal form on the chain closes and the root reports once. Without a rep the text stays
// empty.
void Form::on_picture_failed_to_load(const Picture& picture) {
  if (!parent_) {
    WString text;
    if (picture.rep()) {
      text = u"full_path=" + picture.rep()->path() + u"\nscale=" + render_int64(picture.rep()->scale());
    }
    const WString caption = properties() ? properties()->translate(u"on_picture_failed_to_load", u"Out of memory")
                                         : WString(u"Out of memory");
    platform::message_box(window(), text, caption, platform::message_box_style::ok);
  }
  if (modal_) close();
  if (parent_) parent_->on_picture_failed_to_load(picture);
}

// Goes through the close message so FormImpl::on_close can ask can_close.
void Form::close() {
  platform::send_message(window(), platform::msg::close, 0, 0);
  get_log() << "Form WM_CLOSE sent\n";
}

// Codes of 65 or more are never tracked and read as not held.
bool Form::key_held(Key key) const {
  const auto code = static_cast<std::size_t>(key);
  return code < held_keys_.size() && held_keys_[code];
}

bool Form::on_key_down(Key key) {
  const auto code = static_cast<std::size_t>(key);
  if (code < held_keys_.size()) held_keys_[code] = true;
  return ControlContainer::on_key_down(key);
}

bool Form::on_key_up(Key key) {
  const auto code = static_cast<std::size_t>(key);
  if (code < held_keys_.size()) held_keys_[code] = false;
  return ControlContainer::on_key_up(key);
}

void Form::set_active(bool active) {
  // A key let go while another window had the keyboard never comes up here.
  if (!active) held_keys_.reset();
  ControlContainer::set_active(active);
}

void Form::register_menu_main(Control& control) {
  if (menu_main_) report_fatal(u"Form::register_menu_main", u"Menu main is already exists");
  menu_main_ = &control;
  impl_->menu_manager().mark_dirty();
  control.repaint();
}

void Form::unregister_menu_main(Control& control) {
  if (menu_main_ != &control) report_fatal(u"Form::unregister_menu_main", u"Menus do not match");
  menu_main_ = nullptr;
}

// Duplicates are ignored. upper_bound puts a provider after all of equal order, so orders 1,3,3,5
// take a new 3 at index 3.
void Form::add_menu_provider(MenuItemProvider& provider) {
  if (std::find(providers_.begin(), providers_.end(), &provider) != providers_.end()) return;
  const auto at = std::upper_bound(providers_.begin(), providers_.end(), provider.order(),
                                   [](int order, const MenuItemProvider* p) { return order < p->order(); });
  providers_.insert(at, &provider);
  menus_changed();
}

void Form::remove_menu_provider(MenuItemProvider& provider) {
  const auto before = providers_.size();
  std::erase(providers_, &provider);
  if (providers_.size() != before) menus_changed();
}

void Form::menus_changed() {
  if (!menu_main_) return;
  impl_->menu_manager().mark_dirty();
  menu_main_->repaint();
}

// The outer form is checked for registration since the inner loop may have destroyed it.
void Form::do_modal() {
  Form* outer = current_modal_form;
  current_modal_form = this;
  modal_ = true;
  log_modal_step(1);
  log_modal_step(2);
  set_active(true);
  log_modal_step(3);
  run_modal_loop();
  set_active(false);
  modal_ = false;
  current_modal_form = outer;
  if (outer && still_registered(outer) && outer->menu_main_) {
    outer->impl_->menu_manager().mark_dirty();
    outer->menu_main_->repaint();
  }
}

// Only a form with a parent disables others, and only those enabled now, so afterwards exactly
// those are re-enabled, minus any destroyed meanwhile.
void Form::run_modal_loop() {
  std::vector<Form*> disabled;
  if (parent_) {
    for (RegisteredForm* registered : registered_forms()) {
      Form* other = as_form(registered);
      if (!other || other == this || !platform::is_window_enabled(other->window())) continue;
      platform::enable_window(other->window(), false);
      disabled.push_back(other);
    }
  }
  if (menu_main_) impl_->menu_manager().rebuild(*this);

  // Off smartphones, key-down and character are paired here into one form_message::key; FormImpl
  // then ignores the raw ones and handles only key-ups.
  const bool pair_keys = !static_capability_is_smartphone();
  platform::Message message;
  for (;;) {
    if (!platform::get_message(message)) {
      // Every loop outside this one must end too.
      platform::post_quit_message(static_cast<int>(message.wparam));
      break;
    }
    platform::dispatch_message(message);
    if (message.id == form_message::closed && message.window == window()) break;
    if (!pair_keys) continue;
    if (message.id == platform::msg::key_down || message.id == platform::msg::sys_key_down) {
      platform::Message character;
      platform::WParam c = 0;
      // The key's character is removed from the queue so it is not dispatched on its own; codes
      // below 32 become 0, leaving wparam the key and lparam the printable character.
      if (platform::peek_message(character, {{}, platform::msg::character, platform::msg::character}, true))
        c = character.wparam;
      if (c < 32) c = 0;
      platform::send_message(message.window, form_message::key, message.wparam, static_cast<platform::LParam>(c));
    } else if (message.id == platform::msg::character) {
      // A character without its key (input panel, input method): printable ones are
      // text only, since their codes would read as other keys ("(" as Down).
      const platform::WParam c = message.wparam;
      // A character of 8 goes as key 8 with no text; a printable one goes as text with key 0.
      platform::send_message(message.window, form_message::key, c < 32 ? c : 0,
                             static_cast<platform::LParam>(c < 32 ? 0 : c));
    }
  }

  for (Form* other : disabled) {
    if (still_registered(other)) platform::enable_window(other->window(), true);
  }
  // The parent is raised only if it still exists and is visible, and given the foreground only if
  // enabled.
  if (parent_ && still_registered(parent_) && platform::is_window_visible(parent_->window())) {
    platform::show_window(parent_->window(), true);
    if (platform::is_window_enabled(parent_->window())) platform::set_foreground_window(parent_->window());
  }
}

}  // namespace cadenzo
