#pragma once
// Bars with a position between 0 and 1 and a thumb the stylus drags. A bar never
// moves itself: a press or drag asks the form for a position (on_position_request)
// and the form decides with set_position, which raises on_state_changed.
// ControlTrack holds the pictures, the position and the drag; ControlProgress is the
// concrete bar with an orientation, a filled part and a thumb of fixed thickness.
// UI thread only.
#include "skin/control.h"

namespace cadenzo {

class ControlTrack : public Control {
 public:
  ControlTrack(ControlContainer& owner, WStringView name, ControlMode mode = ControlMode::form_control);

  void paint(Surface& surface, const platform::Rect& clip) override;
  void on_pointer_move(platform::Point point) override;
  // A single press starts a drag and asks for the position under it; a double press
  // asks for nothing.
  void on_left_down(platform::Point point, bool double_click) override;
  void on_left_up(platform::Point point, bool double_click) override;
  void load_properties() override;

  virtual void request_position(double position);
  virtual void on_position_changed();
  // The position a point of the bar stands for, in [0, 1].
  virtual double position_at(platform::Point point) const = 0;

  // Clamped to [0, 1]; a change raises on_state_changed and repaints.
  void set_position(double position);
  // The bar's position (Control::position() is where the control is).
  double position() const { return position_; }
  bool dragging() const { return dragging_; }

 protected:
  const Picture& background() const { return background_; }
  // The thumb for the enabled state.
  const Picture& thumb() const { return is_enabled() ? track_ : track_disabled_; }

 private:
  void read_track_properties();

  Picture background_;
  Picture track_;
  Picture track_disabled_;
  double position_ = 0;
  bool dragging_ = false;
};

class ControlProgress : public ControlTrack {
 public:
  enum Orientation { top_to_bottom = 0, right_to_left = 1, bottom_to_top = 2, left_to_right = 3 };

  ControlProgress(ControlContainer& owner, WStringView name, ControlMode mode = ControlMode::form_control);

  void paint(Surface& surface, const platform::Rect& clip) override;
  void load_properties() override;
  double position_at(platform::Point point) const override;

  // Layout queries (form coordinates): the thumb, and the part the `Background`
  // picture covers when the filled part is drawn over it (or the other way round).
  platform::Rect thumb_rect() const;
  int orientation() const { return orientation_; }
  int thumb_size() const { return thumb_size_; }

 private:
  void read_progress_properties();

  Picture progress_;
  int orientation_ = left_to_right;
  int thumb_size_ = 0;
};

}  // namespace cadenzo
