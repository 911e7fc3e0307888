#pragma once
// ControlButton: the skinned push button. Paints one of six looks by its state, shows a
// translated text inside insets, and is pressed by the stylus, by Enter while it has
// the focus, or by its form for Enter and Escape; a press that ends with a release
// inside it clicks it, which raises on_action (the button as sender, the click point
// as argument). What it means beyond that (closing the form, the title-bar OK, a soft
// key) is its behaviour's business, chosen by its `Action` and the device.
// UI thread only.
#include <memory>

#include "controls/button_behaviour.h"
#include "controls/button_look.h"
#include "controls/text_alignment.h"
#include "skin/control.h"

namespace cadenzo {

class ControlButton : public PressableControl {
 public:
  ControlButton(ControlContainer& owner, WStringView name, ControlMode mode = ControlMode::form_control);
  ~ControlButton() override;

  // A command equal to the button's name clicks it.
  int on_command(Control* sender, WStringView command) override;
  void set_wants_focus(bool wants) override;
  bool wants_focus() const override;
  void on_focus_out() override;
  void on_visibility_changed(bool visible) override;
  void on_enabled_changed(bool enabled) override;
  void paint(Surface& surface, const platform::Rect& clip) override;
  bool hit_test(platform::Point point) const override;
  void on_pointer_move(platform::Point point) override;
  void on_left_down(platform::Point point, bool double_click) override;
  void on_left_up(platform::Point point, bool double_click) override;
  bool on_key_down(Key key) override;
  bool on_key_up(Key key) override;
  void load_properties() override;

  virtual void set_text(WStringView text);
  // Tells the behaviour, then raises on_action.
  virtual void click(platform::Point point);
  virtual void on_pressed_changed(bool pressed, bool by_pointer);
  virtual const ButtonLooks& looks() const { return looks_; }

  // PressableControl
  void set_pressed_by_form(bool pressed) override;
  void click_at_centre() override;

  WString shown_text() const override { return text_; }
  bool is_drawn() const override { return is_visible() && behaviour_->shown(); }
  const WString& text() const { return text_; }
  bool is_pressed() const { return pressed_by_pointer_ || pressed_by_key_ || pressed_by_form_; }
  ButtonAction action() const { return action_; }
  // The control's own wants-focus flag, without the behaviour's say.
  bool own_wants_focus() const { return Control::wants_focus(); }
  ButtonBehaviour& behaviour() const { return *behaviour_; }
  const TextInsets& insets() const { return insets_; }
  HorizontalAlignment horizontal_alignment() const { return horizontal_; }
  VerticalAlignment vertical_alignment() const { return vertical_; }
  // The look for the current state.
  const ButtonLook& current_look() const;

 protected:
  // The behaviour for this button's action on this device.
  virtual std::unique_ptr<ButtonBehaviour> make_behaviour();
  // Drops the old behaviour first, then builds the new one.
  void rebuild_behaviour();
  void read_button_properties();

 private:
  enum class Press { pointer, key, form };
  // Sets one press flag; returns whether that ended the press.
  bool set_press(Press press, bool value);

  TextInsets insets_;
  ButtonLooks looks_;
  WString text_;
  HorizontalAlignment horizontal_ = HorizontalAlignment::centre;
  VerticalAlignment vertical_ = VerticalAlignment::centre;
  ButtonAction action_ = ButtonAction::nothing;
  bool pressed_by_pointer_ = false;
  bool pressed_by_key_ = false;
  bool pressed_by_form_ = false;
  std::unique_ptr<ButtonBehaviour> behaviour_;
};

}  // namespace cadenzo
