/*
 * ControlTrack keeps a position between 0 and 1 and turns presses and drags into position requests
 * sent to its notifications. The position changes only through set_position, which clamps it and
 * raises on_state_changed. ControlProgress maps a point to a position, and a position to a thumb
 * and a filled part, for one of four orientations.
 */
#include "controls/control_track.h"

#include <algorithm>

namespace cadenzo {

ControlTrack::ControlTrack(ControlContainer& owner, WStringView name, ControlMode mode) : Control(owner, name, mode) {
  read_track_properties();
}

void ControlTrack::read_track_properties() {
  background_ = get_picture(u"Background", Picture());
  track_ = get_picture(u"Track", Picture());
  track_disabled_ = get_picture(u"TrackDisabled", Picture());
}

void ControlTrack::load_properties() {
  Control::load_properties();
  read_track_properties();
}

void ControlTrack::paint(Surface& surface, const platform::Rect& clip) { Control::paint(surface, clip); }

void ControlTrack::on_pointer_move(platform::Point point) {
  // Only between a left press and its release do moves send requests.
  if (dragging_) request_position(position_at(point));
}

void ControlTrack::on_left_down(platform::Point point, bool double_click) {
  // A double click neither starts a drag nor sends a request.
  if (double_click) return;
  dragging_ = true;
  request_position(position_at(point));
}

void ControlTrack::on_left_up(platform::Point, bool) { dragging_ = false; }

// The track only asks; its own position is left unchanged here.
void ControlTrack::request_position(double position) { on_position_request(this, position); }

void ControlTrack::on_position_changed() { on_state_changed(this); }

void ControlTrack::set_position(double position) {
  position = std::clamp(position, 0.0, 1.0);
  // An equal value after clamping raises nothing: set_position(1.5) at 1.0 does nothing.
  if (position == position_) return;
  position_ = position;
  on_position_changed();
  repaint();
}

ControlProgress::ControlProgress(ControlContainer& owner, WStringView name, ControlMode mode)
    : ControlTrack(owner, name, mode) {
  read_progress_properties();
}

void ControlProgress::read_progress_properties() {
  // An orientation outside the four gives position 0, an empty thumb and no fill.
  orientation_ = get_int(u"Orientation", left_to_right);
  progress_ = get_picture(u"Progress", Picture());
  thumb_size_ = get_scaled_int(u"TrackSize", 0);
}

void ControlProgress::load_properties() {
  ControlTrack::load_properties();
  read_progress_properties();
}

double ControlProgress::position_at(platform::Point p) const {
  const int x = Control::position().x, y = Control::position().y, w = size().width, h = size().height, t = thumb_size_;
  double quotient = 0;
  switch (orientation_) {
    case left_to_right:
      // When no travel is left for the thumb, the result is 0 instead of a division by zero.
      if (w - t == 0) return 0;
      // With x 100, width 220 and thumb 20, a point at 210 gives (210 - 10 - 100) / 200 = 0.5, so
      // the thumb's centre follows the pointer.
      quotient = static_cast<double>(p.x - t / 2 - x) / (w - t);
      break;
    case right_to_left:
      if (w - t == 0) return 0;
      quotient = static_cast<double>(x + w - t / 2 - p.x) / (w - t);
      break;
    case top_to_bottom:
      if (h - t == 0) return 0;
      quotient = static_cast<double>(p.y - t / 2 - y) / (h - t);
      break;
    case bottom_to_top:
      if (h - t == 0) return 0;
      quotient = static_cast<double>(y + h - t / 2 - p.y) / (h - t);
      break;
    default: return 0;
  }
  return std::clamp(quotient, 0.0, 1.0);
}

platform::Rect ControlProgress::thumb_rect() const {
  const int x = Control::position().x, y = Control::position().y, w = size().width, h = size().height, t = thumb_size_;
  const double v = ControlTrack::position();
  switch (orientation_) {
    // At 0.5 with the same numbers, the thumb starts at 200, 20 wide and full height.
    case left_to_right: return platform::Rect::from({x + static_cast<int>((w - t) * v), y}, {t, h});
    case right_to_left: return platform::Rect::from({x + static_cast<int>((w - t) * (1 - v)), y}, {t, h});
    case top_to_bottom: return platform::Rect::from({x, y + static_cast<int>((h - t) * v)}, {w, t});
    case bottom_to_top: return platform::Rect::from({x, y + static_cast<int>((h - t) * (1 - v))}, {w, t});
    default: return {};
  }
}

void ControlProgress::paint(Surface& surface, const platform::Rect& clip) {
  const platform::Point at = Control::position();
  const int w = size().width, h = size().height, t = thumb_size_;
  const double v = ControlTrack::position();
  switch (orientation_) {
    case left_to_right:
      background().draw(surface, at, size());
      // The fill stops where the thumb starts, (w - t) * v along the track.
      progress_.draw(surface, at, {static_cast<int>((w - t) * v), h});
      break;
    case top_to_bottom:
      background().draw(surface, at, size());
      progress_.draw(surface, at, {w, static_cast<int>((h - t) * v)});
      break;
    case bottom_to_top:
      // For the reversed orientations the fill covers everything, and the background is drawn over
      // the unfilled part from the near edge.
      progress_.draw(surface, at, size());
      background().draw(surface, at, {w, static_cast<int>((h - t) * (1 - v))});
      break;
    case right_to_left:
      progress_.draw(surface, at, size());
      background().draw(surface, at, {static_cast<int>((w - t) * (1 - v)), h});
      break;
    default: break;
  }
  const platform::Rect thumb_area = thumb_rect();
  if (!thumb_area.empty())
    thumb().draw(surface, {thumb_area.left, thumb_area.top}, {thumb_area.width(), thumb_area.height()});
  // The base paint comes last, over the fill and thumb.
  ControlTrack::paint(surface, clip);
}

}  // namespace cadenzo
