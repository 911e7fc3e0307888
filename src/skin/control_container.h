#pragma once
// The container of controls that forms and panels share: it owns its controls, keeps
// them sorted by z-order (stable: equal z-orders in order of addition), lays them out
// with their anchors, routes pointer and key input to them, moves the focus between
// them, paints them, and passes their notifications to its controller.
// UI thread only.
#include <array>
#include <memory>
#include <vector>

#include "skin/control.h"

namespace cadenzo {

class Form;

class ControlContainer : public NotificationRelay {
 public:
  // Reads the design size of `skin_form_name` (none for an empty name).
  ControlContainer(Properties* properties, WStringView skin_form_name, ControlNotifications* controller);
  // Deletes the controls still in it, last first.
  ~ControlContainer() override;
  ControlContainer(const ControlContainer&) = delete;
  ControlContainer& operator=(const ControlContainer&) = delete;

  // Makes a control of type T in this container: T(*this, args...). It is owned here.
  template <typename T, typename... Args>
  T& make(Args&&... args) {
    return *new T(*this, std::forward<Args>(args)...);
  }

  virtual void set_focus(Control* control);
  // True when the container is active and `control` is its focused control.
  virtual bool has_focus(const Control* control) const;
  // On activation the first focusable control gets the focus when none has it.
  virtual void set_active(bool active);
  // Paints the visible controls that meet `clip`, in list order.
  virtual void paint(Surface& surface, const platform::Rect& clip);
  // Stores the new origin and size and lays every control out for them.
  virtual void on_size(platform::Point origin, platform::Size size);
  // Re-reads the design size, the automatic controls and every control's properties.
  virtual void refresh();
  virtual void on_pointer_move(platform::Point point);
  virtual void on_pointer_leave();
  virtual void on_left_down(platform::Point point, bool double_click);
  virtual void on_left_up(platform::Point point, bool double_click);
  virtual void on_right_down(platform::Point point, bool double_click);
  virtual void on_right_up(platform::Point point, bool double_click);
  virtual void on_middle_down(platform::Point point, bool double_click);
  virtual void on_middle_up(platform::Point point, bool double_click);
  virtual void on_wheel(platform::Point point, int amount);
  virtual bool on_text(WStringView text);
  // Focused control first; then Tab, Down and Up move the focus (false after a wrap,
  // so an outer container can move on); then Escape and Enter press the first usable
  // button of the cancel and OK lists.
  virtual bool on_key_down(Key key);
  virtual bool on_key_up(Key key);
  virtual void on_window_timer(WindowTimerId id);

  // Where the container lives: the form's window, the form, and whether it shows.
  virtual platform::WindowHandle window() const = 0;
  virtual Form& form() = 0;
  virtual bool is_visible() const { return visible_; }
  virtual bool is_enabled() const { return enabled_; }
  // Adds `rect` (form coordinates) to what the form paints next.
  virtual void invalidate(const platform::Rect& rect) = 0;

  void set_visible(bool visible) { visible_ = visible; }
  void set_enabled(bool enabled) { enabled_ = enabled; }

  // Container side of the control base.
  void add(Control& control);
  void remove(Control& control);
  void sort_by_z_order();
  void layout_control(Control& control);
  // Lays out every control for the current origin and size.
  void layout_controls();
  // Moves the focus by tab order among the visible, enabled controls that want it;
  // false when there are none or after a wrap.
  bool move_focus(bool forward);
  // The size the BOTH_SIDE controls need at least: design size + (preferred − design).
  platform::Size required_size() const;

  // Buttons that Escape and Enter press when nothing else takes them; the code that
  // builds a form fills them. A button leaves them when it is destroyed.
  void add_ok_button(PressableControl& button) { ok_buttons_.push_back(&button); }
  void add_cancel_button(PressableControl& button) { cancel_buttons_.push_back(&button); }
  const std::vector<PressableControl*>& ok_buttons() const { return ok_buttons_; }
  const std::vector<PressableControl*>& cancel_buttons() const { return cancel_buttons_; }

  // The topmost visible control under the point, or null.
  Control* control_at(platform::Point point) const;

  Properties* properties() const { return properties_; }
  const WString& skin_form_name() const { return skin_form_name_; }
  void set_skin_form_name(WStringView name) { skin_form_name_ = WString(name); }
  ControlNotifications* controller() const { return controller_; }
  void set_controller(ControlNotifications* controller) { controller_ = controller; }
  platform::Size design_size() const { return design_size_; }
  platform::Point origin() const { return origin_; }
  platform::Size size() const { return size_; }
  bool active() const { return active_; }
  const std::vector<Control*>& controls() const { return controls_; }
  Control* focused() const { return focused_; }
  Control* hovered() const { return hovered_; }
  Control* captured() const { return captured_; }
  const std::vector<Control*>& auto_controls() const { return auto_controls_; }

 protected:
  ControlNotifications* relay_target() const override { return controller_; }
  void read_design_size();
  // The automatic controls of the skin form, built by the controls layer's factory.
  void create_auto_controls();
  void destroy_auto_controls();
  // Deletes every control, last first (auto-controls included).
  void destroy_controls();
  // Shows the cursor of the hovered control.
  virtual void show_cursor(std::optional<platform::CursorShape> shape);

 private:
  enum Button { left = 0, middle = 1, right = 2 };
  void set_hovered(Control* control);
  void button_down(Button button, platform::Point point, bool double_click);
  void button_up(Button button, platform::Point point, bool double_click);
  bool press_first_usable(const std::vector<PressableControl*>& buttons, bool pressed);

  Properties* properties_;
  WString skin_form_name_;
  ControlNotifications* controller_;
  platform::Size design_size_;
  platform::Point origin_;
  platform::Size size_;
  bool visible_ = true;
  bool enabled_ = true;
  bool active_ = false;
  std::vector<Control*> controls_;
  std::vector<Control*> auto_controls_;
  Control* focused_ = nullptr;
  Control* hovered_ = nullptr;
  Control* captured_ = nullptr;
  std::array<bool, 3> buttons_down_{};
  std::vector<PressableControl*> ok_buttons_;
  std::vector<PressableControl*> cancel_buttons_;
};

}  // namespace cadenzo
