/*
 * A skin button that paints per-state looks and text, tracks presses from pointer, Enter key and
 * form separately, and clicks when the last press ends. Its action property picks a
 * ButtonBehaviour, rebuilt whenever properties or focus wishes change. The button forwards text,
 * visibility, enabled changes, pointer events and clicks to that behaviour, which also decides
 * whether the button is drawn, hit or focusable.
 */
#include "controls/control_button.h"

#include "skin/control_container.h"

namespace cadenzo {

ControlButton::ControlButton(ControlContainer& owner, WStringView name, ControlMode mode)
    : PressableControl(owner, name, mode) {
  // The action must be read before the behaviour is built from it.
  read_button_properties();
  rebuild_behaviour();
}

// The behaviour is dropped in the destructor body, so its own destructor, which reaches the form
// through this button, runs while the button's members are still alive.
ControlButton::~ControlButton() { behaviour_.reset(); }

void ControlButton::read_button_properties() {
  insets_ = read_text_insets(*this);
  looks_ = read_button_looks(*this, u"");
  text_ = get_string(u"Text", text_);
  horizontal_ = read_horizontal_alignment(*this, u"HAlignment", horizontal_);
  vertical_ = read_vertical_alignment(*this, u"VAlignment", vertical_);
  // Read untranslated, so the action name matches the fixed upper-case list; a missing Action
  // means NOTHING.
  action_ = button_action_from_text(get_untranslated_string(u"Action", u"NOTHING"));
}

std::unique_ptr<ButtonBehaviour> ControlButton::make_behaviour() { return make_button_behaviour(*this, action_); }

void ControlButton::rebuild_behaviour() {
  // Reset before building: otherwise the new behaviour would register this button with the form
  // before the old one's destructor unregisters it.
  behaviour_.reset();
  behaviour_ = make_behaviour();
  // A new behaviour starts unlisted, so it must be told the current visibility to join the menu.
  behaviour_->on_shown(is_visible());
  repaint();
}

void ControlButton::load_properties() {
  Control::load_properties();
  read_button_properties();
  rebuild_behaviour();
}

int ControlButton::on_command(Control* sender, WStringView command) {
  // A menu item for this button delivers the button's name as a command; it is turned into a
  // click.
  if (command == name()) {
    click_at_centre();
    return 0;
  }
  return Control::on_command(sender, command);
}

void ControlButton::set_wants_focus(bool wants) {
  Control::set_wants_focus(wants);
  // The Smartphone choice depends on the control's own focus wish, so changing it can change the
  // behaviour.
  rebuild_behaviour();
}

// behaviour_ is null until the first build and during a rebuild, so the base answer alone is used
// then.
bool ControlButton::wants_focus() const { return Control::wants_focus() && (!behaviour_ || behaviour_->focusable()); }

void ControlButton::on_focus_out() {
  // The key press ends without a click: losing focus while Enter is held cancels it.
  set_press(Press::key, false);
  repaint();
}

void ControlButton::on_visibility_changed(bool visible) { behaviour_->on_shown(visible); }

void ControlButton::on_enabled_changed(bool) { behaviour_->on_state_changed(); }

const ButtonLook& ControlButton::current_look() const {
  return select_look(looks(), {!is_enabled(), is_pressed(), owner().hovered() == this, has_focus()});
}

void ControlButton::paint(Surface& surface, const platform::Rect& clip) {
  if (!behaviour_->shown()) return;
  const ButtonLook& look = current_look();
  look.picture.draw(surface, position(), size());
  Control::paint(surface, clip);
  if (text_.empty()) return;
  const platform::Rect box = insets_.inside(rect());
  look.font.draw_text(surface, look.color, text_, {box.left, box.top}, {box.width(), box.height()}, horizontal_,
                      vertical_);
}

bool ControlButton::hit_test(platform::Point point) const {
  // Hidden behaviours are never hit. Pixels transparent in the current picture let the pointer
  // through; an empty picture makes the whole rectangle hit.
  if (!behaviour_->shown() || !rect().contains(point)) return false;
  const Picture& picture = current_look().picture;
  return picture.empty() || !picture.is_transparent_at(position(), size(), point);
}

void ControlButton::on_pointer_move(platform::Point point) { behaviour_->on_pointer_move(point); }

void ControlButton::on_left_down(platform::Point point, bool) {
  set_press(Press::pointer, true);
  behaviour_->on_left_down(point);
  repaint();
}

void ControlButton::on_left_up(platform::Point point, bool) {
  const bool ended = set_press(Press::pointer, false);
  behaviour_->on_left_up(point);
  repaint();
  // Clicks only when this release ended the press, the pointer is still over the button and it is
  // enabled. If Enter is also held, the button stays pressed and no click happens.
  if (ended && hit_test(point) && is_enabled()) click(point);
}

bool ControlButton::on_key_down(Key key) {
  if (key != Key::enter) return false;
  set_press(Press::key, true);
  repaint();
  return true;
}

bool ControlButton::on_key_up(Key key) {
  if (key != Key::enter) return false;
  const bool ended = set_press(Press::key, false);
  repaint();
  if (ended) click_at_centre();
  return true;
}

void ControlButton::set_pressed_by_form(bool pressed) {
  const bool ended = set_press(Press::form, pressed);
  repaint();
  if (ended) click_at_centre();
}

bool ControlButton::set_press(Press press, bool value) {
  // Returns true only when this source was pressing and the button as a whole goes from pressed to
  // released. Pointer down then up gives true. If the key is still down, is_pressed stays true
  // after the pointer release, so it gives false.
  bool& flag = press == Press::pointer ? pressed_by_pointer_ : press == Press::key ? pressed_by_key_ : pressed_by_form_;
  const bool was_set = flag;
  const bool before = is_pressed();
  flag = value;
  const bool after = is_pressed();
  if (before != after) on_pressed_changed(after, press == Press::pointer);
  return was_set && before && !after;
}

void ControlButton::click_at_centre() {
  if (!is_enabled()) return;
  // Position (10,20) with size 40x30 clicks at (30,35).
  click({position().x + size().width / 2, position().y + size().height / 2});
}

void ControlButton::click(platform::Point point) {
  // The behaviour acts first, then the button's action handlers are called.
  behaviour_->on_click(point);
  on_action(this, point);
}

void ControlButton::on_pressed_changed(bool, bool) { on_state_changed(this); }

void ControlButton::set_text(WStringView text) {
  // Unchanged text is ignored, so the caption and menu are not refreshed needlessly.
  if (text == text_) return;
  text_ = text;
  behaviour_->on_text(text_);
  repaint();
}

}  // namespace cadenzo
