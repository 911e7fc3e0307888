#pragma once
// Control: the base of every skinned control. A rectangle inside a container (a form
// or a panel) that paints itself from skin pictures, reacts to the pointer and to
// keys, and tells its container what happened (ControlNotifications, passed on to the
// container unchanged).
//
// Ownership: a control adds itself to its container when constructed and the
// container deletes it (controls are made with `new`, or with
// ControlContainer::make); deleting it earlier takes it out of the container.
// UI thread only.
#include <cstdint>
#include <optional>

#include "base/key_code.h"
#include "platform/window/cursor.h"
#include "skin/anchor_layout.h"
#include "skin/color_value.h"
#include "skin/font.h"
#include "skin/notification_relay.h"
#include "skin/picture.h"

namespace cadenzo {

class ControlContainer;
class Properties;

// Where a control reads its skin properties from.
enum class ControlMode {
  form_control = 0,  // a control of the owner's form
  kind = 1,          // a form-independent kind, by kind name
  code_only = 2,     // reads nothing from the skin
  optional = 3,      // a control of the owner's form that a skin may leave out: where
                     // the form has none it reads nothing and stays hidden
};

using WindowTimerId = std::uintptr_t;

class Control : public NotificationRelay {
 public:
  // `name` is the control name, or the kind name for ControlMode::kind. Reads the
  // common properties (unless code-only), then joins `owner`.
  Control(ControlContainer& owner, WStringView name, ControlMode mode);
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // 21 stops here: a plain control is no container that could take the focus.
  int on_focus_request(Control*) override { return 0; }

  // Leaves the owner (its focus, hover and capture included) and stops the timer.
  ~Control() override;
  virtual void set_z_order(int z_order);
  virtual void set_wants_focus(bool wants);
  virtual bool wants_focus() const { return wants_focus_; }
  // On a Smartphone, the focused control hears of its form's window being activated;
  // true suppresses the platform's own handling.
  virtual bool on_window_activated() { return false; }
  virtual void on_focus_in() { repaint(); }
  virtual void on_focus_out() { repaint(); }
  // The focus came with a press of the stylus on the control, just before that press
  // reaches it (after on_focus_in).
  virtual void on_focus_by_press() {}
  virtual void on_visibility_changed(bool) {}
  // Whether a tap-and-hold at `point` becomes a right click.
  virtual void set_gestures(bool gestures) { gestures_ = gestures; }
  virtual bool gestures(platform::Point) const { return gestures_; }
  virtual void on_enabled_changed(bool) {}
  // Draws the control; `clip` is the area being painted (form coordinates). The base
  // draws the focus picture while the control has the focus.
  virtual void paint(Surface& surface, const platform::Rect& clip);
  // None means the arrow.
  virtual std::optional<platform::CursorShape> cursor() const { return cursor_; }
  virtual bool hit_test(platform::Point point) const { return rect().contains(point); }
  virtual void on_pointer_enter() {}
  virtual void on_pointer_move(platform::Point) {}
  virtual void on_pointer_leave(Control* next) { (void)next; }
  virtual void on_left_down(platform::Point, bool /*double_click*/) {}
  virtual void on_left_up(platform::Point, bool /*double_click of the press*/) {}
  virtual void on_right_down(platform::Point, bool) {}
  virtual void on_right_up(platform::Point, bool) {}
  virtual void on_middle_down(platform::Point, bool) {}
  virtual void on_middle_up(platform::Point, bool) {}
  virtual void on_wheel(platform::Point, int /*amount*/) {}
  // Each returns whether the control took the input.
  virtual bool on_text(WStringView) { return false; }
  virtual bool on_key_down(Key) { return false; }
  virtual bool on_key_up(Key) { return false; }
  virtual void on_timer_tick(WindowTimerId) {}
  // Every window timer of the form; the control's own becomes on_timer_tick.
  virtual void on_window_timer(WindowTimerId id);
  // Moves the control, repainting where it was and where it is.
  virtual void set_rect(platform::Point position, platform::Size size);
  // The size the control wants; the design size unless it sizes itself.
  virtual platform::Size preferred_size() const { return design_size_; }
  // Reads the common properties again (after a skin or language change).
  virtual void load_properties();

  // What scripts see of a control (the form's automation): the text it shows, whether
  // it is checked, and the container it holds (a panel's children).
  virtual WString shown_text() const { return {}; }
  // Visible and actually drawn (a button that stands for a soft key is not).
  virtual bool is_drawn() const { return is_visible(); }
  virtual bool is_checked() const { return false; }
  virtual ControlContainer* inner_container() { return nullptr; }

  ControlContainer& owner() const { return owner_; }
  ControlMode mode() const { return mode_; }
  // A control of its form in the skin: a form control, or an optional one the skin has.
  bool is_skin_form_control() const {
    return mode_ == ControlMode::form_control || (mode_ == ControlMode::optional && in_skin_);
  }
  const WString& name() const { return name_; }       // empty for a kind
  const WString& kind_name() const { return kind_; }  // empty unless a kind
  int z_order() const { return z_order_; }
  int tab_order() const { return tab_order_; }
  AnchorMode anchor_x() const { return anchor_x_; }
  AnchorMode anchor_y() const { return anchor_y_; }
  platform::Rect rect() const { return platform::Rect::from(position_, size_); }
  platform::Point position() const { return position_; }
  platform::Size size() const { return size_; }
  platform::Point design_position() const { return design_position_; }
  platform::Size design_size() const { return design_size_; }
  WindowTimerId timer_id() const { return timer_id_; }

  // Own flag and the owner's.
  bool is_visible() const;
  bool is_enabled() const;
  void set_visible(bool visible);
  void set_enabled(bool enabled);
  // The owner focuses this control, then hears of it (on_focus_request).
  void take_focus();
  bool has_focus() const;
  // Adds the rectangle to the form's dirty region, when the control can be seen.
  void repaint();

  // A periodic timer on the form's window, under a new process-wide identifier.
  void start_window_timer(double seconds);
  void stop_window_timer();

  // The control's own skin properties (nothing is read for a code-only control: the
  // default comes back).
  ColorValue get_color(WStringView property, ColorValue fallback) const;
  WString get_string(WStringView property, WStringView fallback) const;
  WString get_untranslated_string(WStringView property, WStringView fallback) const;
  std::int32_t get_int(WStringView property, std::int32_t fallback) const;
  std::int32_t get_scaled_int(WStringView property, std::int32_t fallback) const;
  platform::Point get_point(WStringView property, platform::Point fallback) const;
  Picture get_picture(WStringView property, const Picture& fallback) const;
  Font get_font(WStringView property, const Font& fallback) const;

  // Properties the skin must not set: a set one is logged and shown in a message box
  // titled "Unsupported" (once per read); the control keeps its own default.
  void check_unsupported_count(WStringView property) const;
  void check_unsupported_string(WStringView property) const;

 protected:
  ControlNotifications* relay_target() const override;
  // The skin form name and control (or kind) name the properties are read under.
  WString skin_form() const;
  const WString& skin_control() const;
  Properties* skin() const;

 private:
  void read_common_properties();
  void report_unsupported(WStringView kind_of_property, WStringView property) const;

  ControlContainer& owner_;
  ControlMode mode_;
  bool in_skin_ = false;  // an optional control: the skin's form has it
  WString name_;
  WString kind_;
  std::optional<platform::CursorShape> cursor_;
  int z_order_ = 0;
  bool visible_ = true;
  bool enabled_ = true;
  bool wants_focus_ = true;
  AnchorMode anchor_x_ = AnchorMode::min_side;
  AnchorMode anchor_y_ = AnchorMode::min_side;
  platform::Point position_;
  platform::Size size_;
  platform::Point design_position_;
  platform::Size design_size_;
  Picture focus_picture_;
  WindowTimerId timer_id_ = 0;
  int tab_order_ = 0;
  bool gestures_ = false;
};

}  // namespace cadenzo

namespace cadenzo {

// A control that its form can press for Enter and Escape and operate for the
// title-bar OK button: a button.
class PressableControl : public Control {
 public:
  using Control::Control;
  // Pressing and releasing this way clicks the control at its centre.
  virtual void set_pressed_by_form(bool pressed) = 0;
  // Clicks it when it is enabled.
  virtual void click_at_centre() = 0;
};

}  // namespace cadenzo
