#pragma once
// ControlPanel: a control that hosts a whole sub-form. It reads the skin form named by
// its `FormTemplate`, builds that form's automatic controls inside itself, lays its
// children out within its own rectangle, and passes input and focus to them; the
// children's notifications go through the panel to its own form. A child that takes
// the focus makes the panel take it in its form. UI thread only.
#include "skin/control_container.h"

namespace cadenzo {

class ControlPanel : public Control {
 public:
  // `properties`: the skin the template is read from; the owner's when null.
  ControlPanel(ControlContainer& owner, WStringView name, ControlMode mode = ControlMode::form_control,
               Properties* properties = nullptr);
  ~ControlPanel() override;

  // A child took the focus: the panel takes it in its own container.
  int on_focus_request(Control* sender) override;
  void set_rect(platform::Point position, platform::Size size) override;
  platform::Size preferred_size() const override;
  void paint(Surface& surface, const platform::Rect& clip) override;
  bool hit_test(platform::Point point) const override;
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
  void on_focus_in() override;
  void on_focus_out() override;
  void on_window_timer(WindowTimerId id) override;
  void load_properties() override;
  ControlContainer* inner_container() override;

  ControlContainer& inner();

 private:
  class Inner;
  void read_pictures();

  std::unique_ptr<Inner> inner_;
  Picture background_;
  Picture background_focus_;
};

}  // namespace cadenzo
