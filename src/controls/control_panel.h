#pragma once
// ControlPanel: a control that hosts a whole sub-form. It reads the skin form named by
// its `FormTemplate`, builds that form's automatic controls inside itself, lays its
// children out within its own rectangle, and passes input and focus to them; the
// children's notifications go through the panel to its own form. A child that takes
// the focus makes the panel take it in its form. UI thread only.
#include "controls/control_host.h"

namespace cadenzo {

class ControlPanel : public ControlHost {
 public:
  // `properties`: the skin the template is read from; the owner's when null.
  ControlPanel(ControlContainer& owner, WStringView name, ControlMode mode = ControlMode::form_control,
               Properties* properties = nullptr);

  // A child took the focus: the panel takes it in its own container.
  int on_focus_request(Control* sender) override;
  void set_rect(platform::Point position, platform::Size size) override;
  platform::Size preferred_size() const override;
  void paint(Surface& surface, const platform::Rect& clip) override;
  bool hit_test(platform::Point point) const override;
  void load_properties() override;

 private:
  void read_pictures();

  Picture background_;
  Picture background_focus_;
};

}  // namespace cadenzo
