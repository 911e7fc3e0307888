/*
 * Skinned seek bar that draws the song, the marked fragment, its handles and, where the skin asks,
 * a waveform. Positions pass through three mappings: `track` is the inner rectangle,
 * `view_from`/`view_to` give the seconds shown (the whole song, or ZoomSeconds around a centre),
 * and `x_of_fraction`/`x_of_seconds` place song fractions and times in that view. `paint` layers
 * the right picture, the left picture or the waveform, the middle, the handles and the ticks. The
 * waveform's columns are cached under a key of track, known count, view and width. Pointer input
 * becomes fractions of the whole track, whatever the zoom.
 */
#include "workflow/main_form/position_bar.h"

#include <algorithm>
#include <cmath>

namespace cadenzo {

namespace {

// Rounds halves upward: 2.5 gives 3, -2.5 gives -2.
int nearest(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// A colour the skin leaves out reads as this: no skin colour has a fourth byte of 0.
constexpr ColorValue absent = make_color_value(0, 0, 0, 0);

}  // namespace

PositionBar::PositionBar(ControlContainer& owner, WStringView name, ControlMode mode) : Control(owner, name, mode) {
  read_bar_properties();
}

void PositionBar::read_bar_properties() {
  middle_ = get_picture(u"Middle", Picture());
  left_picture_ = get_picture(u"Left", Picture());
  // A skin may give one picture for both: Right falls back to Left, and BorderMax to BorderMin.
  right_picture_ = get_picture(u"Right", left_picture_);
  border_min_ = get_point(u"BorderMin", {0, 0});
  border_max_ = get_point(u"BorderMax", border_min_);
  track_width_ = get_scaled_int(u"TrackWidth", 0);
  const ColorValue wave = get_color(u"WaveColor", absent);
  const ColorValue fragment = get_color(u"WaveFragmentColor", absent);
  // Both or neither: a skin that gives one colour only keeps the bar as it was.
  if (wave != absent && fragment != absent) {
    wave_color_ = wave;
    wave_fragment_color_ = fragment;
  } else {
    wave_color_.reset();
  }
  // Defaults to the wave colour as read, even when only one of the two colours was given.
  tick_color_ = get_color(u"TickColor", wave);
  // At least one second, so a zoomed view never collapses.
  zoom_seconds_ = std::max(1, get_int(u"ZoomSeconds", 8));
}

void PositionBar::load_properties() {
  Control::load_properties();
  read_bar_properties();
}

// E.g. a bar 220 wide with BorderMin.x 10 and BorderMax.x 10 leaves a track 200 wide.
platform::Rect PositionBar::track() const {
  const platform::Point at = position();
  return platform::Rect::from(
      {at.x + border_min_.x, at.y + border_min_.y},
      {size().width - border_min_.x - border_max_.x, size().height - border_min_.y - border_max_.y});
}

// Zoomed, the view may start below 0 or end past the song: centre 2 with ZoomSeconds 8 shows
// -2..6.
double PositionBar::view_from() const { return zoom_centre_ ? *zoom_centre_ - zoom_seconds_ / 2 : 0.0; }

double PositionBar::view_to() const { return zoom_centre_ ? *zoom_centre_ + zoom_seconds_ / 2 : song_seconds_; }

double PositionBar::x_of_fraction(double fraction) const {
  const platform::Rect t = track();
  // Unzoomed, a plain share of the width; zoomed, e.g. width 200, a 60 s song, view 6..14,
  // fraction 0.25 (15 s) gives 200*(15-6)/8 = 225, past the track's right edge.
  if (!zoom_centre_) return t.width() * fraction;
  const double span = view_to() - view_from();
  return span > 0 ? t.width() * (fraction * song_seconds_ - view_from()) / span : 0.0;
}

std::optional<int> PositionBar::x_of_seconds(double seconds) const {
  const double from = view_from(), to = view_to();
  // Only times inside a non-empty view get an x.
  if (seconds < from || seconds > to || to <= from) return std::nullopt;
  const platform::Rect t = track();
  return t.left + nearest(t.width() * (seconds - from) / (to - from));
}

platform::Rect PositionBar::left_rect() const {
  const platform::Rect t = track();
  // Clamped to the track, so a zoomed left border off-screen gives 0 or the full width.
  const int right = std::clamp(nearest(x_of_fraction(left_)), 0, t.width());
  return platform::Rect::from({t.left, t.top}, {right, t.height()});
}

platform::Rect PositionBar::middle_rect() const {
  const platform::Rect t = track();
  const double half = track_width_ * 0.5;
  // Clamped a little beyond the track, so a border out of the zoomed view leaves no handle.
  const int a = std::clamp(nearest(x_of_fraction(left_) - half), -track_width_, t.width() + track_width_);
  const int b = std::clamp(nearest(x_of_fraction(right_) - half), -track_width_, t.width() + track_width_);
  // With both borders at the same x the middle is just track_width_ wide: the two half handles.
  return platform::Rect::from({t.left + a, t.top}, {track_width_ + b - a, t.height()});
}

void PositionBar::paint(Surface& surface, const platform::Rect& clip) {
  // The whole bar first; what follows paints over it.
  right_picture_.draw(surface, position(), size());
  const platform::Rect t = track();
  platform::DrawingContext& dc = surface.dc;
  // Zoomed, the borders may lie far outside the view: what shows is what the track holds.
  const platform::Rect saved = dc.clip_box();
  // Only zoomed, where borders can map far outside the track; restored before the children paint.
  if (zoom_centre_) dc.set_clip(platform::intersect(saved, t));
  // The waveform takes the left picture's place.
  if (!shows_waveform()) {
    const platform::Rect left = left_rect();
    left_picture_.draw(surface, {left.left, left.top}, {left.width(), left.height()});
  }
  const platform::Rect middle = middle_rect();
  middle_.draw(surface, {middle.left, middle.top}, {middle.width(), middle.height()});
  if (shows_waveform()) {
    paint_waveform(dc, t);
    // The handles go over the waveform.
    paint_handle(surface, left_, t);
    paint_handle(surface, right_, t);
  }
  if (zoom_centre_ && shows_waveform()) paint_ticks(dc, t);
  if (zoom_centre_) dc.set_clip(saved);
  Control::paint(surface, clip);
}

void PositionBar::paint_handle(Surface& surface, double fraction, const platform::Rect& t) {
  // No handles when the skin gives no TrackWidth.
  if (track_width_ <= 0) return;
  const int x = nearest(x_of_fraction(fraction) - track_width_ * 0.5);
  // Skipped when the handle lies wholly left or right of the track.
  if (x + track_width_ < 0 || x > t.width()) return;
  // The fragment picture at the handles' width is its two handles side by side.
  middle_.draw(surface, {t.left + x, t.top}, {track_width_, t.height()});
}

void PositionBar::paint_waveform(platform::DrawingContext& dc, const platform::Rect& t) {
  // Needs more than 2 pixels of height, since the scale below works on height - 2.
  if (!waveform_ || t.width() <= 0 || t.height() <= 2) return;
  // The columns are gathered again only when the view or what is known changed: a
  // long song has thousands of slots a column.
  const std::size_t known = waveform_->known_count();
  // The known count is part of the key, so columns are regathered as more of the waveform fills
  // in.
  const ColumnsKey key{waveform_.get(), known, view_from(), view_to(), t.width()};
  if (!(key == columns_key_)) {
    columns_.resize(static_cast<std::size_t>(t.width()));
    waveform_->columns(key.from, key.to, columns_);
    columns_key_ = key;
  }
  // Recorded even when the cached columns were reused, for refresh_waveform to compare.
  drawn_known_ = known;
  const double mid = t.top + t.height() / 2.0;
  // A span of 65536 in peak values fills height - 2 pixels around mid: height 34 puts a high of
  // 32767 about 16 pixels above mid.
  const double scale = (t.height() - 2) / 65536.0;
  const double fragment_from = x_of_fraction(left_), fragment_to = x_of_fraction(right_);
  // Dereference holds because paint calls this only when shows_waveform().
  const platform::Color outside = to_screen_color(*wave_color_);
  const platform::Color inside = to_screen_color(wave_fragment_color_);
  for (int x = 0; x < t.width(); ++x) {
    const ColumnPeak& column = columns_[static_cast<std::size_t>(x)];
    if (!column.known) continue;
    const int top = nearest(mid - column.peak.high * scale);
    // At least one pixel tall, even for a silent column.
    const int bottom = std::max(nearest(mid - column.peak.low * scale) + 1, top + 1);
    // The column's centre decides: in the fragment when from <= x + 0.5 < to.
    const bool in_fragment = x + 0.5 >= fragment_from && x + 0.5 < fragment_to;
    dc.fill_rect(platform::Rect{t.left + x, top, t.left + x + 1, bottom}, in_fragment ? inside : outside);
  }
}

void PositionBar::paint_ticks(platform::DrawingContext& dc, const platform::Rect& t) {
  const platform::Color color = to_screen_color(tick_color_);
  // A fifth of the height, at least 2 pixels, at both the top and the bottom edge.
  const int length = std::max(2, t.height() / 5);
  // Whole seconds only within both the view and the song, never before 0 or after its end.
  for (double second = std::ceil(std::max(view_from(), 0.0)); second <= std::min(view_to(), song_seconds_); ++second) {
    const auto x = x_of_seconds(second);
    if (!x) continue;
    dc.fill_rect(platform::Rect{*x, t.top, *x + 1, t.top + length}, color);
    dc.fill_rect(platform::Rect{*x, t.bottom - length, *x + 1, t.bottom}, color);
  }
}

// Always of the whole track: width 200 and a point 50 in gives 0.25; left of the track gives 0, at
// or past its right edge 1.
double PositionBar::fraction_at(platform::Point point) const {
  const platform::Rect t = track();
  const int d = point.x - t.left;
  if (t.width() <= 0 || d < 0) return 0;
  if (d >= t.width()) return 1;
  return static_cast<double>(d) / t.width();
}

// A press starts a drag; moves report again only while it lasts, and the release ends it.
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
  // Compared after clamping: asking 1.5 when right_ is already 1 changes nothing and returns
  // false.
  if (left == left_ && right == right_) return false;
  left_ = left;
  right_ = right;
  repaint();
  return true;
}

void PositionBar::set_song(double seconds, std::shared_ptr<const PeakTrack> waveform) {
  // A negative length counts as 0.
  song_seconds_ = std::max(seconds, 0.0);
  waveform_ = std::move(waveform);
  // Reset so the next refresh_waveform repaints the new song.
  drawn_known_ = 0;
  repaint();
}

void PositionBar::zoom(std::optional<double> centre) {
  if (centre == zoom_centre_) return;
  zoom_centre_ = centre;
  repaint();
}

void PositionBar::refresh_waveform() {
  // Repaints only when more has become known since the last paint and the bar can be seen.
  if (shows_waveform() && waveform_ && waveform_->known_count() != drawn_known_ && is_visible()) repaint();
}

}  // namespace cadenzo
