#pragma once
// PositionBar ("pbPosition"): the file's length as a bar with the marked part in it.
// Three pictures: "Right" over the whole bar (the rest of the file), "Left" from the
// start to the left border, "Middle" from the left border to the right one, widened
// by half of "TrackWidth" on each side (the handles). A press or drag inside asks
// the form to go to the fraction under the pen (on_position_request); the bar itself
// shows only what the form sets. UI thread only.
#include "skin/control.h"

namespace cadenzo {

class PositionBar : public Control {
 public:
  PositionBar(ControlContainer& owner, WStringView name, ControlMode mode = ControlMode::form_control);

  void paint(Surface& surface, const platform::Rect& clip) override;
  void on_left_down(platform::Point point, bool double_click) override;
  void on_pointer_move(platform::Point point) override;
  void on_left_up(platform::Point point, bool double_click) override;
  void load_properties() override;

  // Both clamped to [0, 1]; repaints only when one changed, and says whether it did.
  bool set_fractions(double left, double right);
  double left_fraction() const { return left_; }
  double right_fraction() const { return right_; }
  bool dragging() const { return dragging_; }

  // Layout queries (form coordinates): the fraction a point stands for, and where the
  // three pictures are drawn.
  double fraction_at(platform::Point point) const;
  platform::Rect left_rect() const;
  platform::Rect middle_rect() const;

 private:
  void read_bar_properties();
  platform::Rect track() const;  // the rectangle within the borders

  Picture middle_;
  Picture left_picture_;
  Picture right_picture_;
  platform::Point border_min_;
  platform::Point border_max_;
  int track_width_ = 0;
  double left_ = 0;
  double right_ = 0;
  bool dragging_ = false;
};

}  // namespace cadenzo
