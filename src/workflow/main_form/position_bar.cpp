#include "workflow/main_form/position_bar.h"

#include <algorithm>

namespace cadenzo {

namespace {

int nearest(double v) { return static_cast<int>(v + 0.5); }

}  // namespace

PositionBar::PositionBar(ControlContainer& owner, WStringView name, ControlMode mode) : Control(owner, name, mode) {
  read_bar_properties();
}

void PositionBar::read_bar_properties() {
  middle_ = get_picture(u"Middle", Picture());
  left_picture_ = get_picture(u"Left", Picture());
  right_picture_ = get_picture(u"Right", left_picture_);
  border_min_ = get_point(u"BorderMin", {0, 0});
  border_max_ = get_point(u"BorderMax", border_min_);
  track_width_ = get_scaled_int(u"TrackWidth", 0);
}

void PositionBar::load_properties() {
  Control::load_properties();
  read_bar_properties();
}

platform::Rect PositionBar::track() const {
  const platform::Point at = position();
  return platform::Rect::from({at.x + border_min_.x, at.y + border_min_.y},
                              {size().width - border_min_.x - border_max_.x,
                               size().height - border_min_.y - border_max_.y});
}

platform::Rect PositionBar::left_rect() const {
  const platform::Rect t = track();
  return platform::Rect::from({t.left, t.top}, {nearest(t.width() * left_), t.height()});
}

platform::Rect PositionBar::middle_rect() const {
  const platform::Rect t = track();
  const double half = track_width_ * 0.5;
  const int a = nearest(t.width() * left_ - half);
  const int b = nearest(t.width() * right_ - half);
  return platform::Rect::from({t.left + a, t.top}, {track_width_ + b - a, t.height()});
}

void PositionBar::paint(Surface& surface, const platform::Rect& clip) {
  right_picture_.draw(surface, position(), size());
  const platform::Rect left = left_rect();
  left_picture_.draw(surface, {left.left, left.top}, {left.width(), left.height()});
  const platform::Rect middle = middle_rect();
  middle_.draw(surface, {middle.left, middle.top}, {middle.width(), middle.height()});
  Control::paint(surface, clip);
}

double PositionBar::fraction_at(platform::Point point) const {
  const platform::Rect t = track();
  const int d = point.x - t.left;
  if (t.width() <= 0 || d < 0) return 0;
  if (d >= t.width()) return 1;
  return static_cast<double>(d) / t.width();
}

void PositionBar::on_left_down(platform::Point point, bool) {
  dragging_ = true;
  on_position_request(this, fraction_at(point));
}

void PositionBar::on_pointer_move(platform::Point point) {
  if (dragging_) on_position_request(this, fraction_at(point));
}

void PositionBar::on_left_up(platform::Point, bool) { dragging_ = false; }

bool PositionBar::set_fractions(double left, double right) {
  left = std::clamp(left, 0.0, 1.0);
  right = std::clamp(right, 0.0, 1.0);
  if (left == left_ && right == right_) return false;
  left_ = left;
  right_ = right;
  repaint();
  return true;
}

}  // namespace cadenzo
