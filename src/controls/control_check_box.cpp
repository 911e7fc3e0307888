/*
 * Reads the check-box skin on top of the button's, keeps a text for each state and shows the one
 * for the current state through the button's own set_text; a click flips the state before the
 * button's click runs.
 */
#include "controls/control_check_box.h"

namespace cadenzo {

ControlCheckBox::ControlCheckBox(ControlContainer& owner, WStringView name, ControlMode mode)
    : ControlButton(owner, name, mode) {
  read_check_box_properties();
}

void ControlCheckBox::read_check_box_properties() {
  // The current state is the default, so a reload without a Checked value keeps it.
  checked_ = get_int(u"Checked", checked_ ? 1 : 0) != 0;
  checked_looks_ = read_button_looks(*this, u"Checked");
  unchecked_text_ = text();
  checked_text_ = get_string(u"CheckedText", u"");
  if (checked_text_.empty()) checked_text_ = unchecked_text_;
  rebuild_behaviour();
  show_state_text();
}

void ControlCheckBox::load_properties() {
  // The button's text is the unchecked one while the properties are read again.
  ControlButton::set_text(unchecked_text_);
  ControlButton::load_properties();
  read_check_box_properties();
}

std::unique_ptr<ButtonBehaviour> ControlCheckBox::make_behaviour() { return make_check_box_behaviour(*this, action()); }

void ControlCheckBox::show_state_text() { ControlButton::set_text(checked_ ? checked_text_ : unchecked_text_); }

void ControlCheckBox::set_text(WStringView text) {
  unchecked_text_ = text;
  checked_text_ = text;
  show_state_text();
}

void ControlCheckBox::set_state_text(WStringView text, bool for_checked) {
  (for_checked ? checked_text_ : unchecked_text_) = text;
  show_state_text();
}

void ControlCheckBox::click(platform::Point point) {
  // Toggling first means on_selection_changed, and then on_action, both see the new state.
  set_checked(!checked_);
  ControlButton::click(point);
}

void ControlCheckBox::set_checked(bool checked) {
  // Setting the same state again repaints nothing and raises nothing.
  if (checked == checked_) return;
  checked_ = checked;
  behaviour().on_checked(checked_);
  if (checked_text_ != unchecked_text_) show_state_text();
  repaint();
  checked_changed();
}

void ControlCheckBox::checked_changed() { on_selection_changed(this); }

}  // namespace cadenzo
