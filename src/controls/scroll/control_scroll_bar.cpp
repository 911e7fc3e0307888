/*
 * Makes a scroll bar out of five ScrollBarButton children, one per ScrollPart, and keeps their
 * rectangles in step with the range. The buttons report presses, holds and thumb drags to the bar
 * through act and drag_thumb. Each of these moves goes through apply_position, which clamps with
 * clamp_scroll_position, raises on_scroll_changed and places the parts again with
 * layout_scroll_bar. parts_ is indexed by ScrollPart, and the thumb's slot stays null until the
 * constructor's last step.
 */
#include "controls/scroll/control_scroll_bar.h"

#include "controls/control_button.h"

namespace cadenzo {

// One of the bar's five parts: acts on the bar when pressed, repeats while held, and
// (the thumb) follows the pointer.
class ScrollBarButton : public ControlButton {
 public:
  ScrollBarButton(ControlContainer& owner, WStringView kind, ControlScrollBar& bar, ScrollPart role)
      : ControlButton(owner, kind, ControlMode::kind), bar_(bar), role_(role) {
    // The parts never take focus, so pressing the bar leaves the focus where it was.
    set_wants_focus(false);
  }

  void on_left_down(platform::Point point, bool double_click) override {
    ControlButton::on_left_down(point, double_click);
    // The pointer's offset into this part is kept so that a dragged thumb follows the pointer's
    // motion instead of jumping its start to the pointer.
    press_offset_ = {point.x - position().x, point.y - position().y};
    // The thumb only records the offset here; it moves in on_pointer_move.
    if (role_ == ScrollPart::thumb) return;
    bar_.act(role_);
    // With 0.1 s ticks and a countdown of 5, ticks one to five bring it to 0 and the sixth makes
    // it -1 and acts. The first repeat therefore comes 0.6 s after the press, and every later tick
    // repeats.
    countdown_ = first_repeat_ticks;
    start_window_timer(repeat_seconds);
  }
  void on_pointer_move(platform::Point point) override {
    ControlButton::on_pointer_move(point);
    if (role_ == ScrollPart::thumb && is_pressed()) bar_.drag_thumb(point, press_offset_);
  }
  void on_left_up(platform::Point point, bool double_click) override {
    ControlButton::on_left_up(point, double_click);
    // The timer stops only when the base class no longer reports the button as pressed.
    if (!is_pressed()) stop_window_timer();
  }
  void on_timer_tick(WindowTimerId) override {
    // A tick that comes after the release stops the timer instead of acting.
    if (!is_pressed()) {
      stop_window_timer();
      return;
    }
    // A disabled bar keeps counting down but does not move.
    if (--countdown_ < 0 && bar_.is_enabled()) bar_.act(role_);
  }

 private:
  static constexpr double repeat_seconds = 0.1;
  // Ticks before the first repeat, less one: it comes on the sixth tick.
  static constexpr int first_repeat_ticks = 5;

  ControlScrollBar& bar_;
  ScrollPart role_;
  platform::Point press_offset_;
  int countdown_ = 0;
};

ControlScrollBar::ControlScrollBar(ControlContainer& owner, WStringView kind)
    : ControlHost(owner, kind, ControlMode::kind, nullptr) {
  // The metrics are read before the parts are made, so they are in place for the first layout.
  read_bar_properties();
  const WString min_kind = get_untranslated_string(u"KindMin", u"");
  const WString max_kind = get_untranslated_string(u"KindMax", u"");
  const WString space_kind = get_untranslated_string(u"KindSpace", u"");
  const WString track_kind = get_untranslated_string(u"KindTrack", u"");
  // Painted in this order: the thumb over everything.
  auto make = [&](ScrollPart role, const WString& part_kind) {
    // Both page areas share the KindSpace kind.
    parts_[static_cast<int>(role)] = &inner().make<ScrollBarButton>(part_kind, *this, role);
  };
  make(ScrollPart::page_before, space_kind);
  make(ScrollPart::page_after, space_kind);
  make(ScrollPart::min_arrow, min_kind);
  make(ScrollPart::max_arrow, max_kind);
  // The thumb is made last, so layout_parts does nothing until all five parts exist.
  make(ScrollPart::thumb, track_kind);
  layout_parts();
}

ControlScrollBar::~ControlScrollBar() = default;

ControlButton& ControlScrollBar::part(ScrollPart which) const { return *parts_[static_cast<int>(which)]; }

void ControlScrollBar::read_bar_properties() {
  metrics_.vertical = get_int(u"Vertical", 0) != 0;
  metrics_.min_arrow = get_scaled_int(u"MinButtonSize", 0);
  metrics_.max_arrow = get_scaled_int(u"MaxButtonSize", 0);
  for (WStringView code_only : {u"Min", u"Max", u"Page"}) check_unsupported_count(code_only);
}

void ControlScrollBar::load_properties() {
  ControlHost::load_properties();
  read_bar_properties();
  inner().refresh();  // the parts keep their kinds and read them again
  layout_parts();
}

void ControlScrollBar::set_range(int min, int max) {
  // An unchanged range does nothing. A changed one clamps the current position again with the
  // layout forced, because the thumb's size and place depend on the range even when the position
  // stays.
  if (min == range_.min && max == range_.max) return;
  range_.min = min;
  range_.max = max;
  apply_position(range_.position, true);
  repaint();
}

void ControlScrollBar::set_page(int page) {
  if (page == range_.page) return;
  range_.page = page;
  apply_position(range_.position, true);
}

// Parts are placed again only when the clamped value differs from the current position.
void ControlScrollBar::set_position(int value) { apply_position(value, false); }

void ControlScrollBar::apply_position(int value, bool forced) {
  const int before = range_.position;
  // With min 0, max 100, page 10 and a value of 95, the position becomes 90, the largest that
  // keeps a full page inside the range.
  range_ = clamp_scroll_position(range_, value);
  if (range_.position != before) {
    // Listeners hear of the move before the parts are placed again.
    on_scroll_changed(this);
    layout_parts();
  } else if (forced) {
    layout_parts();
  }
}

void ControlScrollBar::set_rect(platform::Point position, platform::Size size) {
  ControlHost::set_rect(position, size);
  layout_parts();
}

void ControlScrollBar::layout_parts() {
  if (!parts_[static_cast<int>(ScrollPart::thumb)]) return;  // still being made
  const platform::Size thumb = part(ScrollPart::thumb).design_size();
  // The thumb's design size along the bar is the smallest length layout_scroll_bar reserves for
  // it.
  metrics_.thumb_length = metrics_.vertical ? thumb.height : thumb.width;
  const auto rects = layout_scroll_bar(range_, metrics_, rect());
  for (std::size_t i = 0; i < rects.size(); ++i) {
    // Index i is the ScrollPart value, the same order the constructor filled parts_ in.
    parts_[i]->set_rect({rects[i].left, rects[i].top}, {rects[i].width(), rects[i].height()});
  }
}

void ControlScrollBar::act(ScrollPart which) {
  switch (which) {
    // Arrows move by step_ and page areas by the page; set_position clamps, so held repeats stop
    // moving at either end.
    case ScrollPart::min_arrow: set_position(range_.position - step_); break;
    case ScrollPart::max_arrow: set_position(range_.position + step_); break;
    case ScrollPart::page_before: set_position(range_.position - range_.page); break;
    case ScrollPart::page_after: set_position(range_.position + range_.page); break;
    case ScrollPart::thumb: break;
  }
}

void ControlScrollBar::drag_thumb(platform::Point pointer, platform::Point press_offset) {
  const int along = metrics_.vertical ? pointer.y : pointer.x;
  const int offset = metrics_.vertical ? press_offset.y : press_offset.x;
  // Only the coordinate along the bar counts, and a drag that lands on the same position raises
  // nothing.
  set_position(dragged_thumb_position(range_, metrics_, rect(), along, offset));
}

}  // namespace cadenzo
