#pragma once
// ControlScrollView: a container control that shows a content control in an area
// inside its insets (`BorderMin`, and `BorderMax`, which defaults to
// `BorderMin`), with a vertical and a horizontal
// scroll bar (kinds `KindScroll` and `KindHScroll`, `ScrollWidth` and `ScrollHeight`
// thick, inset by `ScrollBorderMin`/`ScrollBorderMax`) that appear only when the
// content does not fit. What scrolling means is the subclass's: it hears of every
// move of either bar through on_scrolled.
// UI thread only.
#include "controls/control_host.h"

namespace cadenzo {

class ControlScrollBar;

struct ScrollViewMetrics {
  platform::Point border_min;  // content insets: left, top
  platform::Point border_max;  // right, bottom
  platform::Point scroll_border_min;
  platform::Point scroll_border_max;
  int scroll_width = 0;   // the vertical bar's width
  int scroll_height = 0;  // the horizontal bar's height
};

struct ScrollViewLayout {
  platform::Rect content;
  bool vertical_needed = false;
  bool horizontal_needed = false;
  platform::Rect vertical_bar;
  platform::Rect horizontal_bar;
};

// Where the content and the bars go in a view at `view` for content of `content_size`.
// A layout query.
ScrollViewLayout layout_scroll_view(const platform::Rect& view, platform::Size content_size,
                                    const ScrollViewMetrics& metrics);

class ControlScrollView : public ControlHost {
 public:
  ControlScrollView(ControlContainer& owner, WStringView name, ControlMode mode = ControlMode::form_control);
  ~ControlScrollView() override;

  // The control shown in the content area (made by the subclass in inner()).
  void set_content(Control& content) { content_ = &content; }
  // Places the content and shows the bars that a content of this size needs.
  void layout_for_content(platform::Size content_size);
  // Lays the view out again for its rectangle (the subclass knows its content size).
  virtual void layout() {}

  ControlScrollBar& vertical_bar() const { return *vertical_; }
  ControlScrollBar& horizontal_bar() const { return *horizontal_; }
  const platform::Rect& content_area() const { return layout_.content; }
  const ScrollViewMetrics& metrics() const { return metrics_; }

  // The inner controls' notifications come here: the bars' moves stay, the rest goes
  // on to the view's own container.
  int on_scroll_changed(Control* sender) override;
  void set_rect(platform::Point position, platform::Size size) override;
  void load_properties() override;

 protected:
  // A bar moved (read its position).
  virtual void on_scrolled(ControlScrollBar& bar) { (void)bar; }

 private:
  void read_view_properties();

  ScrollViewMetrics metrics_;
  ScrollViewLayout layout_;
  Control* content_ = nullptr;
  ControlScrollBar* vertical_ = nullptr;
  ControlScrollBar* horizontal_ = nullptr;
};

}  // namespace cadenzo
