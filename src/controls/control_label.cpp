/*
 * Splits a label's text into lines with break_text, then lays the label out and paints it. Reading
 * the skin ends in set_text, which breaks the lines for the inner width and works out the
 * automatic size. set_rect breaks them again for a new width. paint has a single-line path through
 * the font's aligned drawing and a multi-line path that stacks lines under a clip.
 */
#include "controls/control_label.h"

#include <algorithm>

#include "platform/gfx/drawing_context.h"

namespace cadenzo {

namespace {

constexpr char16_t zero_width_space = u'\u200B';
constexpr char16_t line_feed = u'\n';
constexpr WStringView ellipsis_text = u"\u2026";

// Any code unit below 33 counts as blank, so tabs and line feeds do too.
bool is_blank(char16_t c) { return c < 33; }
bool is_break(char16_t c) { return is_blank(c) || c == zero_width_space; }

}  // namespace

// With every character 10 pixels wide and width 30, "ab cd" gives "ab " and "cd": the overflow at
// c ends the line after the space, which stays on that line.
std::vector<WString> break_text(const Font& font, WStringView text, int width) {
  std::vector<WString> lines;
  std::size_t start = 0;
  std::size_t last_break = WStringView::npos;  // where a line may end (after a break character)
  std::size_t last_blank = WStringView::npos;  // the same, after a blank only
  // A word with break points inside it (a path) moves to the next line whole when it fits there.
  auto fits_whole = [&](std::size_t from) {
    std::size_t to = from;
    while (to < text.size() && !is_blank(text[to])) ++to;
    return font.measure(text.substr(from, to - from)).width <= width;
  };
  auto skip_breaks = [&](std::size_t from) {
    while (from < text.size() && text[from] != line_feed && is_break(text[from])) ++from;
    return from;
  };
  start = skip_breaks(0);
  std::size_t i = start;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (c == line_feed) {
      lines.emplace_back(text.substr(start, i - start));
      start = skip_breaks(i + 1);
      i = start;
      last_break = last_blank = WStringView::npos;
      continue;
    }
    // The i > start test keeps at least one character on each line, so a character wider than the
    // line, or a width of zero or less, still makes progress.
    if (i > start && font.measure(text.substr(start, i - start + 1)).width > width) {
      std::size_t end = last_break != WStringView::npos ? last_break : i;
      // For "open " followed by a path with zero-width spaces that overflows inside it, last_break
      // lies in the path and last_blank before it; the line ends after "open " when the path fits
      // a line alone.
      if (last_blank != WStringView::npos && last_blank < end && fits_whole(last_blank)) end = last_blank;
      lines.emplace_back(text.substr(start, end - start));
      // skip_breaks stops at a line feed, so one that follows the wrap point still ends its own,
      // empty, line.
      start = skip_breaks(end);
      i = start;
      last_break = last_blank = WStringView::npos;
      continue;
    }
    if (is_break(c)) last_break = i + 1;
    if (is_blank(c)) last_blank = i + 1;
    ++i;
  }
  // Text ending in a line feed adds no empty last line; empty text yields one empty line.
  if (start < text.size() || lines.empty()) lines.emplace_back(text.substr(std::min(start, text.size())));
  return lines;
}

ControlLabel::ControlLabel(ControlContainer& owner, WStringView name, ControlMode mode) : Control(owner, name, mode) {
  Control::set_wants_focus(false);
  read_label_properties();
}

void ControlLabel::read_label_properties() {
  insets_ = read_text_insets(*this);
  horizontal_ = read_horizontal_alignment(*this, u"HAlignment", HorizontalAlignment::centre);
  vertical_ = read_vertical_alignment(*this, u"VAlignment", VerticalAlignment::centre);
  background_ = get_picture(u"Normal", Picture());
  font_ = get_font(u"Normal", Font());
  color_ = get_color(u"Normal", make_color_value(0, 0, 0, 255));
  disabled_color_ = get_color(u"Disabled", make_color_value(0, 0, 0, 255));
  wrap_ = get_int(u"Wrap", 0) != 0;
  auto_size_ = get_int(u"AutoSize", 0) != 0;
  ellipsis_ = get_int(u"Ellipsis", 0) != 0;
  const WString text = get_string(u"Text", text_);
  text_.clear();  // so set_text breaks the lines for the new properties
  set_text(text);
}

void ControlLabel::load_properties() {
  Control::load_properties();
  read_label_properties();
}

void ControlLabel::set_text(WStringView text) {
  // An empty lines_ marks the first call, so even an empty text gets its one line.
  if (text == text_ && !lines_.empty()) return;
  text_ = text;
  break_lines();
  repaint();
}

void ControlLabel::set_rect(platform::Point position, platform::Size size) {
  Control::set_rect(position, size);
  break_lines();
}

void ControlLabel::break_lines() {
  const int available = size().width - insets_.min.x - insets_.max.x;
  // Without Wrap the text is one line, line feeds included.
  lines_ = wrap_ ? break_text(font_, text_, available) : std::vector<WString>{text_};
  automatic_size_ = {insets_.min.x + insets_.max.x, insets_.min.y + insets_.max.y};
  // Without AutoSize the automatic size is just the insets, so preferred_size gives the design
  // size.
  if (!auto_size_) return;
  for (const WString& line : lines_) {
    const platform::Size measured = font_.measure(line);
    automatic_size_.width = std::max(automatic_size_.width, measured.width + insets_.min.x + insets_.max.x);
    automatic_size_.height += measured.height;
  }
}

platform::Size ControlLabel::preferred_size() const {
  return {std::max(design_size().width, automatic_size_.width), std::max(design_size().height, automatic_size_.height)};
}

void ControlLabel::paint(Surface& surface, const platform::Rect& clip) {
  const platform::Rect r = rect();
  background_.draw(surface, position(), size());
  const ColorValue color = is_enabled() ? color_ : disabled_color_;
  if (lines_.size() == 1) {
    platform::Rect box = insets_.inside(r);
    if (vertical_ == VerticalAlignment::centre) {
      // With insets 2 above and 6 below in a 30-pixel label, the 22-pixel box at offset 2 grows to
      // 26 pixels at offset 0.
      const int grow = std::min(insets_.min.y, insets_.max.y);
      box.top -= grow;
      box.bottom += grow;
    }
    const platform::Point at{box.left, box.top};
    const platform::Size box_size{box.width(), box.height()};
    if (ellipsis_) {
      font_.draw_text_ellipsis(surface, color, lines_[0], at, box_size, horizontal_, vertical_);
    } else {
      font_.draw_text(surface, color, lines_[0], at, box_size, horizontal_, vertical_);
    }
  } else if (lines_.size() > 1) {
    const platform::Rect saved = surface.dc.clip_box();
    // Multi-line text is clipped to the label, and the old clip is restored afterwards.
    surface.dc.set_clip(intersect(r, saved));
    std::vector<int> heights;
    int total = 0;
    for (const WString& line : lines_) {
      heights.push_back(font_.measure(line).height);
      total += heights.back();
    }
    const int spare = std::max(0, (size().height - insets_.min.y - insets_.max.y - total) / 2);
    int top = insets_.min.y;
    if (vertical_ == VerticalAlignment::centre) top = insets_.min.y + spare;
    if (vertical_ == VerticalAlignment::bottom) top = size().height - insets_.max.y - total;
    const int available = size().width - insets_.min.x - insets_.max.x;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const int height = heights[i];
      const platform::Point at{r.left + insets_.min.x, r.top + top};
      // A line is the last when one of the same height would not fit below it: in a 40-pixel label
      // with 12-pixel lines from top 4, lines land at 4, 16 and 28, and the one at 28 is last.
      const bool last = size().height < top + 2 * height;
      // The ellipsis is added only when lines remain hidden.
      if (last && ellipsis_ && i + 1 < lines_.size()) {
        font_.draw_text_ellipsis(surface, color, lines_[i] + WString(ellipsis_text), at, {available, height},
                                 horizontal_, VerticalAlignment::top);
        break;
      }
      font_.draw_text(surface, color, lines_[i], at, {available, height}, horizontal_, VerticalAlignment::top);
      if (last) break;
      top += height;
    }
    surface.dc.set_clip(saved);
  }
  Control::paint(surface, clip);
}

}  // namespace cadenzo
