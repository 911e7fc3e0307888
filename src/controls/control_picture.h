#pragma once
// ControlPicture: one skin picture, scaled down to fit the control (never enlarged),
// keeping its proportions, placed by its alignments. A button underneath (it reads the
// button's properties) that takes neither the focus nor the pointer. UI thread only.
#include "controls/control_button.h"

namespace cadenzo {

class ControlPicture : public ControlButton {
 public:
  ControlPicture(ControlContainer& owner, WStringView name, ControlMode mode = ControlMode::form_control);

  bool hit_test(platform::Point) const override { return false; }
  void paint(Surface& surface, const platform::Rect& clip) override;
  void load_properties() override;

  void set_picture(const Picture& picture);
  const Picture& picture() const { return picture_; }
  // Where the picture is drawn (form coordinates); empty when there is nothing to draw.
  platform::Rect picture_rect() const;

 private:
  void read_picture_properties();

  Picture picture_;
  HorizontalAlignment picture_horizontal_ = HorizontalAlignment::centre;
  VerticalAlignment picture_vertical_ = VerticalAlignment::centre;
};

}  // namespace cadenzo
