/*
 * Places a content control and two scroll bars inside the view's insets, and sends the bars' moves
 * to the subclass. layout_scroll_view is a pure calculation; layout_for_content applies it and
 * shows each bar only when needed. on_scroll_changed catches the bars' notifications before the
 * container does. The subclass supplies the content through set_content and its size through
 * layout_for_content.
 */
#include "controls/scroll/control_scroll_view.h"

#include "controls/scroll/control_scroll_bar.h"
#include "controls/text_alignment.h"

namespace cadenzo {

ScrollViewLayout layout_scroll_view(const platform::Rect& view, platform::Size content_size,
                                    const ScrollViewMetrics& m) {
  ScrollViewLayout layout;
  int x = view.left + m.border_min.x;
  int y = view.top + m.border_min.y;
  int width = view.width() - m.border_min.x - m.border_max.x;
  int height = view.height() - m.border_min.y - m.border_max.y;
  const int vertical_room = m.scroll_border_min.x + m.scroll_border_max.x + m.scroll_width;
  // Whether a vertical bar is needed is first decided against the full inner height.
  if (height < content_size.height) {
    layout.vertical_needed = true;
    width -= vertical_room;
  }
  // This check uses the width already narrowed by a vertical bar, so a vertical bar can bring in a
  // horizontal one.
  if (width < content_size.width) {
    layout.horizontal_needed = true;
    height -= m.scroll_border_min.y + m.scroll_border_max.y + m.scroll_height;
    // The converse: with a 100x100 inner area, content 105x95 and bars 10 thick, the horizontal
    // bar leaves height 90 < 95, so the vertical bar comes too and the width drops to 90. The
    // width is not checked again after this.
    if (!layout.vertical_needed && height < content_size.height) {
      layout.vertical_needed = true;
      width -= vertical_room;
    }
  }
  // Both bar rectangles are computed whether or not needed, so hidden bars still get a place.
  layout.content = platform::Rect::from({x, y}, {width, height});
  // The vertical bar lies right of the content and the horizontal one below it, each as long as
  // the content's side less its insets, so the corner stays empty when both show.
  layout.vertical_bar = platform::Rect::from({x + width + m.scroll_border_min.x, y + m.scroll_border_min.y},
                                             {m.scroll_width, height - m.scroll_border_min.y - m.scroll_border_max.y});
  layout.horizontal_bar =
      platform::Rect::from({x + m.scroll_border_min.x, y + height + m.scroll_border_min.y},
                           {width - m.scroll_border_min.x - m.scroll_border_max.x, m.scroll_height});
  return layout;
}

ControlScrollView::ControlScrollView(ControlContainer& owner, WStringView name, ControlMode mode)
    : ControlHost(owner, name, mode, this) {
  read_view_properties();
  // Both bars start hidden until the first layout_for_content.
  vertical_ = &inner().make<ControlScrollBar>(get_untranslated_string(u"KindScroll", u""));
  horizontal_ = &inner().make<ControlScrollBar>(get_untranslated_string(u"KindHScroll", u""));
  vertical_->set_visible(false);
  horizontal_->set_visible(false);
}

ControlScrollView::~ControlScrollView() = default;

void ControlScrollView::read_view_properties() {
  const TextInsets insets = read_text_insets(*this);
  metrics_.border_min = insets.min;
  metrics_.border_max = insets.max;
  metrics_.scroll_border_min = get_point(u"ScrollBorderMin", {0, 0});
  metrics_.scroll_border_max = get_point(u"ScrollBorderMax", {0, 0});
  metrics_.scroll_width = get_scaled_int(u"ScrollWidth", 0);
  metrics_.scroll_height = get_scaled_int(u"ScrollHeight", 0);
}

void ControlScrollView::load_properties() {
  ControlHost::load_properties();
  read_view_properties();
  inner().refresh();
  layout();
}

void ControlScrollView::set_rect(platform::Point position, platform::Size size) {
  ControlHost::set_rect(position, size);
  // Skips the layout while the bars are not made yet.
  if (vertical_) layout();
}

void ControlScrollView::layout_for_content(platform::Size content_size) {
  layout_ = layout_scroll_view(rect(), content_size, metrics_);
  auto place = [](Control& control, const platform::Rect& r) {
    control.set_rect({r.left, r.top}, {r.width(), r.height()});
  };
  // The content is placed only once set_content has been called.
  if (content_) place(*content_, layout_.content);
  vertical_->set_visible(layout_.vertical_needed);
  horizontal_->set_visible(layout_.horizontal_needed);
  place(*vertical_, layout_.vertical_bar);
  place(*horizontal_, layout_.horizontal_bar);
}

int ControlScrollView::on_scroll_changed(Control* sender) {
  if (sender == vertical_ || sender == horizontal_) {
    // Only the view's own bars reach this branch, so the cast holds; their notification stops here
    // and returns 0.
    on_scrolled(*static_cast<ControlScrollBar*>(sender));
    return 0;
  }
  return ControlHost::on_scroll_changed(sender);
}

}  // namespace cadenzo
