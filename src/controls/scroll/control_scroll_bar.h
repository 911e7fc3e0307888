#pragma once
// ControlScrollBar: a skinned scroll bar made of five buttons, each a kind the bar's
// own kind names (`KindMin` and `KindMax` the arrows, `KindSpace` both page areas,
// `KindTrack` the thumb), so that a skin styles every scroll bar at once. Code sets
// the range, the page and the position; the skin must not (`Min`, `Max`, `Page`).
// Pressing an arrow or a page area moves the position at once and then, after 0.6 s,
// every 0.1 s while held; dragging the thumb moves it with the pointer. Every change
// of the position raises on_scroll_changed with the bar as sender.
// UI thread only.
#include <array>

#include "controls/control_host.h"
#include "controls/scroll/scroll_bar_layout.h"

namespace cadenzo {

class ControlButton;
class ScrollBarButton;

class ControlScrollBar : public ControlHost {
 public:
  // `kind`: the bar's own kind (a skin kind such as "ScrollVertical"; empty reads
  // nothing).
  ControlScrollBar(ControlContainer& owner, WStringView kind);
  ~ControlScrollBar() override;

  // Each keeps the position in range; a change of the position is announced.
  void set_range(int min, int max);
  void set_page(int page);
  void set_position(int value);
  void set_step(int step) { step_ = step; }

  int min() const { return range_.min; }
  int max() const { return range_.max; }
  int page() const { return range_.page; }
  int step() const { return step_; }
  int position() const { return range_.position; }
  bool vertical() const { return metrics_.vertical; }
  const ScrollBarMetrics& metrics() const { return metrics_; }
  ControlButton& part(ScrollPart which) const;

  bool wants_focus() const override { return false; }
  void set_rect(platform::Point position, platform::Size size) override;
  void load_properties() override;

 private:
  friend class ScrollBarButton;
  // A part was pressed (and, for arrows and page areas, is still held).
  void act(ScrollPart which);
  void drag_thumb(platform::Point pointer, platform::Point press_offset);
  void apply_position(int value, bool forced);
  void read_bar_properties();
  void layout_parts();

  ScrollRange range_;
  int step_ = 1;
  ScrollBarMetrics metrics_;
  std::array<ScrollBarButton*, 5> parts_{};
};

}  // namespace cadenzo
