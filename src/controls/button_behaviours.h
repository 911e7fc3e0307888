#pragma once
// The behaviours buttons get by their action and the device (see make_button_behaviour).
#include "controls/button_behaviour.h"
#include "skin/menu_model.h"

namespace cadenzo {

// The form's window title follows the button's text; the button is not drawn.
class CaptionBehaviour : public ButtonBehaviour {
 public:
  explicit CaptionBehaviour(ControlButton& button);
  void on_text(WStringView text) override;

 protected:
  virtual void show_caption(WStringView text);
};

// The same on a Smartphone, where the shell's tray is told to draw the title again.
class TrayCaptionBehaviour : public CaptionBehaviour {
 public:
  explicit TrayCaptionBehaviour(ControlButton& button);

 protected:
  void show_caption(WStringView text) override;
};

// A click asks the form's window to close.
class CloseBehaviour : public ButtonBehaviour {
 public:
  explicit CloseBehaviour(ControlButton& button) : ButtonBehaviour(button, true, true) {}
  void on_click(platform::Point point) override;
};

// The button stands for the title-bar OK button (shown and focusable only when solid).
class TitleBarOkBehaviour : public ButtonBehaviour {
 public:
  TitleBarOkBehaviour(ControlButton& button, bool solid);
  ~TitleBarOkBehaviour() override;
};

// The button becomes an item of the form's menu (a soft key on soft-key devices):
// choosing it delivers the button's name as a command, which clicks the button.
class MenuItemBehaviour : public ButtonBehaviour, public MenuItemProvider {
 public:
  MenuItemBehaviour(ControlButton& button, WStringView position, bool shown, bool focusable);
  ~MenuItemBehaviour() override;

  void on_text(WStringView text) override;
  void on_shown(bool shown) override;
  void on_state_changed() override;
  void on_checked(bool checked) override;

  void describe(MenuItem& item) const override;
  bool has_submenu() const override { return false; }
  WString menu_position() const override { return position_; }
  // After every ControlMenuItem of the form.
  int order() const override;

 private:
  WString position_;
  bool listed_ = false;
};

// A menu item on the Smartphone that closes the form.
class CloseMenuItemBehaviour : public MenuItemBehaviour {
 public:
  explicit CloseMenuItemBehaviour(ControlButton& button) : MenuItemBehaviour(button, u"", false, false) {}
  void on_click(platform::Point point) override;
};

// The soft-key OK of a Pocket PC with soft keys: the left soft key's item, and the
// title-bar OK as well.
class SoftKeyOkBehaviour : public MenuItemBehaviour {
 public:
  SoftKeyOkBehaviour(ControlButton& button, bool solid);
  ~SoftKeyOkBehaviour() override;
};

}  // namespace cadenzo
