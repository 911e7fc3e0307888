#pragma once
// What a button means on the device, beyond painting and clicking: a behaviour chosen
// from its `Action` and the kind of device. The plain behaviour does nothing; the
// others set the window's title, close the form, stand for the title-bar OK button or
// turn the button into a menu item (a soft key). Owned by its button. UI thread only.
#include <memory>

#include "skin/control.h"

namespace cadenzo {

class ControlButton;

// The skin's `Action` names, matched exactly.
enum class ButtonAction {
  nothing = 0,
  caption = 1,
  border_left = 2,
  border_right = 3,
  border_bottom = 4,
  border_top = 5,
  corner_bottom_left = 6,
  corner_bottom_right = 7,
  corner_top_left = 8,
  corner_top_right = 9,
  button_close = 10,
  button_minimize = 11,
  button_maximize = 12,
  button_sysmenu = 13,
  button_ok = 14,
  button_cancel = 15,
  button_yes = 16,
  button_no_menu = 17,
  button_simple_ok = 18,
  unknown = 19,  // any other text
};
ButtonAction button_action_from_text(WStringView text);

class ButtonBehaviour {
 public:
  // `shown`: the button paints and takes the pointer; `focusable`: it may take the focus.
  ButtonBehaviour(ControlButton& button, bool shown, bool focusable)
      : button_(button), shown_(shown), focusable_(focusable) {}
  virtual ~ButtonBehaviour() = default;
  ButtonBehaviour(const ButtonBehaviour&) = delete;
  ButtonBehaviour& operator=(const ButtonBehaviour&) = delete;

  virtual void on_text(WStringView) {}
  virtual void on_shown(bool) {}
  // The button's enabled state changed.
  virtual void on_state_changed() {}
  virtual void on_checked(bool) {}
  virtual void on_click(platform::Point) {}
  virtual void on_left_down(platform::Point) {}
  virtual void on_pointer_move(platform::Point) {}
  virtual void on_left_up(platform::Point) {}

  bool shown() const { return shown_; }
  bool focusable() const { return focusable_; }

 protected:
  ControlButton& button_;

 private:
  bool shown_;
  bool focusable_;
};

// The behaviour of a button with this action on this device (the device is asked
// through the capability queries).
std::unique_ptr<ButtonBehaviour> make_button_behaviour(ControlButton& button, ButtonAction action);
// A check box's: a soft-key item on a Smartphone (unless BUTTON_NO_MENU, or it is not a
// focusable form control), otherwise plain.
std::unique_ptr<ButtonBehaviour> make_check_box_behaviour(ControlButton& check_box, ButtonAction action);

}  // namespace cadenzo
