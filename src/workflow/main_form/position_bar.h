#pragma once
// PositionBar ("pbPosition"): the song's length as a bar with the marked part in it.
// Three pictures: "Right" over the whole bar (the rest of the song), "Left" from the
// start to the left border, "Middle" from the left border to the right one, widened
// by half of "TrackWidth" on each side (the handles). A press or drag inside asks
// the form to go to the fraction under the pen (on_position_request); the bar itself
// shows only what the form sets.
//
// Where the skin gives "WaveColor" and "WaveFragmentColor", the bar also draws the
// song's waveform (the lowest and highest sample of each pixel column) over its
// background and under the borders' handles: in the fragment in the second colour,
// elsewhere in the first, and leaves out the "Left" picture, which the waveform
// replaces. Zoomed (while a border is fine-tuned) it shows "ZoomSeconds" (8) seconds
// around a centre, with a tick ("TickColor", else the wave's) at every whole second.
// UI thread only; the waveform may fill in from another thread meanwhile.
#include <memory>
#include <optional>
#include <vector>

#include "audio/peaks/peak_track.h"
#include "skin/color_value.h"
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

  // Both clamped to [0, 1] of the song; repaints only when one changed, and says whether
  // it did.
  bool set_fractions(double left, double right);
  double left_fraction() const { return left_; }
  double right_fraction() const { return right_; }
  bool dragging() const { return dragging_; }

  // The song the fractions are of, and its waveform as far as it is known (none: no
  // waveform). Repaints.
  void set_song(double seconds, std::shared_ptr<const PeakTrack> waveform);
  // Shows ZoomSeconds around `centre` (seconds of the song), or, with nothing, the whole
  // song. Repaints when the view changes.
  void zoom(std::optional<double> centre);
  bool zoomed() const { return zoom_centre_.has_value(); }
  // Whether the skin asks for a waveform.
  bool shows_waveform() const { return wave_color_.has_value(); }
  // The waveform has more known columns than when last drawn: repaint. Cheap to call
  // often.
  void refresh_waveform();

  // Layout queries (form coordinates): the fraction of the song a point stands for
  // (of the whole bar, zoomed or not), where the three pictures are drawn, the x of a
  // time of the song (nothing outside the view), and the seconds shown.
  double fraction_at(platform::Point point) const;
  platform::Rect left_rect() const;
  platform::Rect middle_rect() const;
  std::optional<int> x_of_seconds(double seconds) const;
  double view_from() const;
  double view_to() const;

 private:
  void read_bar_properties();
  platform::Rect track() const;  // the rectangle within the borders
  // The x of a fraction of the song in the current view, unclamped.
  double x_of_fraction(double fraction) const;
  void paint_waveform(platform::DrawingContext& dc, const platform::Rect& t);
  void paint_ticks(platform::DrawingContext& dc, const platform::Rect& t);
  void paint_handle(Surface& surface, double fraction, const platform::Rect& t);

  Picture middle_;
  Picture left_picture_;
  Picture right_picture_;
  platform::Point border_min_;
  platform::Point border_max_;
  int track_width_ = 0;
  std::optional<ColorValue> wave_color_;
  ColorValue wave_fragment_color_ = 0;
  ColorValue tick_color_ = 0;
  double zoom_seconds_ = 8;
  double left_ = 0;
  double right_ = 0;
  bool dragging_ = false;
  double song_seconds_ = 0;
  std::shared_ptr<const PeakTrack> waveform_;
  std::size_t drawn_known_ = 0;  // the waveform's known slots when last painted
  std::optional<double> zoom_centre_;
  // What the gathered columns were gathered for.
  struct ColumnsKey {
    const PeakTrack* track = nullptr;
    std::size_t known = 0;
    double from = 0, to = 0;
    int width = 0;
    bool operator==(const ColumnsKey&) const = default;
  };
  ColumnsKey columns_key_;
  std::vector<ColumnPeak> columns_;  // reused by each paint
};

}  // namespace cadenzo
