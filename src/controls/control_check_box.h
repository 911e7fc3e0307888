#pragma once
// ControlCheckBox: a button that toggles. While checked it shows its "Checked" looks
// and its checked text (`CheckedText`, the plain text when empty); every change raises
// on_selection_changed, and a click then raises on_action as a button's does.
// UI thread only.
#include "controls/control_button.h"

namespace cadenzo {

class ControlCheckBox : public ControlButton {
 public:
  ControlCheckBox(ControlContainer& owner, WStringView name, ControlMode mode = ControlMode::form_control);

  // Both texts become `text`.
  void set_text(WStringView text) override;
  // Toggles, then clicks as a button does.
  void click(platform::Point point) override;
  const ButtonLooks& looks() const override { return checked_ ? checked_looks_ : ControlButton::looks(); }
  void load_properties() override;
  bool is_checked() const override { return checked_; }

  void set_checked(bool checked);
  virtual void checked_changed();
  // Sets the text of one state and shows the text of the current one.
  void set_state_text(WStringView text, bool for_checked);

 protected:
  std::unique_ptr<ButtonBehaviour> make_behaviour() override;

 private:
  void read_check_box_properties();
  void show_state_text();

  bool checked_ = false;
  ButtonLooks checked_looks_;
  WString unchecked_text_;
  WString checked_text_;
};

}  // namespace cadenzo
