#pragma once
// ControlHost: a control that holds a container of controls of its own (a panel its
// sub-form, a scroll bar its five buttons, a scroll view its content and bars) and
// passes the pointer, keys, text, window timers and its focus on to it. The inner
// container lives in the host's form, shows and is enabled while the host is, and
// paints into the form's window. UI thread only.
#include <memory>

#include "skin/control_container.h"

namespace cadenzo {

class ControlHost : public Control {
 public:
  // `controller` hears the inner controls' notifications (none: they end there). The
  // inner container reads the skin through `properties` (the owner's when null).
  ControlHost(ControlContainer& owner, WStringView name, ControlMode mode, ControlNotifications* controller,
              Properties* properties = nullptr);
  ~ControlHost() override;

  void paint(Surface& surface, const platform::Rect& clip) override;
  // The host's own flag, or the flag of the inner control under the point.
  bool gestures(platform::Point point) const override;
  void on_pointer_move(platform::Point point) override;
  void on_pointer_leave(Control* next) override;
  void on_left_down(platform::Point point, bool double_click) override;
  void on_left_up(platform::Point point, bool double_click) override;
  void on_right_down(platform::Point point, bool double_click) override;
  void on_right_up(platform::Point point, bool double_click) override;
  void on_middle_down(platform::Point point, bool double_click) override;
  void on_middle_up(platform::Point point, bool double_click) override;
  void on_wheel(platform::Point point, int amount) override;
  bool on_text(WStringView text) override;
  bool on_key_down(Key key) override;
  bool on_key_up(Key key) override;
  // The inner container is active while the host has the focus.
  void on_focus_in() override;
  void on_focus_out() override;
  void on_window_timer(WindowTimerId id) override;
  // The inner controls show and hide with the host: each hears of it (a button that
  // stands for a soft key leaves the menu while its panel is hidden).
  void on_visibility_changed(bool visible) override;
  ControlContainer* inner_container() override;

  ControlContainer& inner();
  const ControlContainer& inner() const;

 private:
  class Inner;
  std::unique_ptr<Inner> inner_;
};

}  // namespace cadenzo
