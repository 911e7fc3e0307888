/*
 * Computes the message box's geometry, draws it, and turns taps, keys and soft keys into an
 * answer. The constructor computes the layout once from the theme, text, style and screen, and
 * everything after only reads it. paint draws that layout using the view's focused button, pressed
 * button and first visible line. Input handlers change those values and set result_. A nonzero
 * result_ means the box has been answered.
 */
#include "platform/shell/message_box_view.h"

#include <algorithm>

#include "platform/gfx/rounded_rect.h"
#include "platform/gfx/text.h"
#include "platform/shell/message_box.h"
#include "platform/window/messages.h"
#include "platform/window/virtual_keys.h"

namespace cadenzo::platform {

namespace {

// The low four bits of the style choose the buttons. Only yes_no makes a question; every other
// value gets a single OK.
bool is_question(std::uint32_t style) { return (style & 0xF) == message_box_style::yes_no; }
// Any value in bits 4 to 7 asks for an icon, and the exclamation triangle is the only one drawn.
bool has_icon(std::uint32_t style) { return (style & 0xF0) != 0; }

void draw_exclamation(DrawingContext& dc, const Rect& r, const ShellTheme& theme) {
  // A yellow triangle with a black outline and an exclamation mark.
  const int w = r.width(), h = r.height();
  // Row y of the triangle has half-width y*w/(2h), growing from 0 at the apex to w/2 at the base;
  // with w = h = 20, row 10 is 5 each side. The outline row is one pixel wider on each side than
  // the yellow fill. The fill skips the first two rows and the last, which leaves the outline
  // showing.
  for (int y = 0; y < h; ++y) {
    const int half = (y * w) / (2 * h);
    const int cx = r.left + w / 2;
    dc.fill_rect({cx - half - 1, r.top + y, cx + half + 1, r.top + y + 1}, theme.border);
    if (y > 1 && y < h - 1) dc.fill_rect({cx - half + 1, r.top + y, cx + half - 1, r.top + y + 1}, rgb(255, 204, 0));
  }
  // The stroke is at least 2 pixels wide. The stem spans 30% to 70% of the height, and the dot is
  // a square starting just below three quarters.
  const int cx = r.left + w / 2, bar = std::max(2, w / 10);
  dc.fill_rect({cx - bar / 2, r.top + h * 3 / 10, cx - bar / 2 + bar, r.top + h * 7 / 10}, theme.border);
  dc.fill_rect({cx - bar / 2, r.top + h * 3 / 4 + 1, cx - bar / 2 + bar, r.top + h * 3 / 4 + 1 + bar}, theme.border);
}

}  // namespace

std::vector<std::u16string> wrap_text(const GlyphFont* font, std::u16string_view text, int width) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  // The loop runs while start equals the size too, so empty text gives one empty line and a
  // trailing newline gives an empty last line.
  while (start <= text.size()) {
    const auto end = text.find(u'\n', start);
    // Passing npos as the count takes the rest of the text as the last paragraph.
    std::u16string_view paragraph = text.substr(start, end == std::u16string_view::npos ? end : end - start);
    // A CR before the LF is dropped, so CRLF line ends wrap like bare LF.
    if (!paragraph.empty() && paragraph.back() == u'\r') paragraph.remove_suffix(1);
    std::u16string line;
    std::size_t i = 0;
    while (i < paragraph.size()) {
      std::size_t word_end = paragraph.find(u' ', i);
      if (word_end == std::u16string_view::npos) word_end = paragraph.size();
      const std::u16string_view word = paragraph.substr(i, word_end - i);
      std::u16string candidate = line.empty() ? std::u16string(word) : line + u' ' + std::u16string(word);
      if (measure_text(font, candidate).width <= width) {
        line = std::move(candidate);
      } else if (!line.empty()) {
        lines.push_back(std::move(line));
        line.clear();
        // i is left unchanged, so the same word is tried again on the empty line that follows.
        continue;  // the word starts the next line
      } else {
        // One word wider than the line: cut it where it stops fitting (at least one character).
        std::size_t fit = 1;
        while (fit < word.size() && measure_text(font, word.substr(0, fit + 1)).width <= width) ++fit;
        lines.emplace_back(word.substr(0, fit));
        // The rest of the cut word stays in place. On the next pass, find returns the same word
        // end, so the remainder is measured as a word of its own.
        i += fit;
        continue;
      }
      // This step skips the space after the word. Two spaces in a row give an empty word, which
      // adds a single space to a non-empty line.
      i = word_end + 1;
    }
    // Each paragraph pushes its last line even when that line is empty, so blank lines in the text
    // survive as empty lines.
    lines.push_back(std::move(line));
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

MessageBoxLayout layout_message_box(const ShellTheme& theme, std::u16string_view text, std::u16string_view caption,
                                    std::uint32_t style, const Rect& screen) {
  MessageBoxLayout layout;
  const int pad = theme.padding;
  const int line = theme.line_height();
  const int margin = 2 * pad;
  // The box spans the screen less a 2*pad margin on each side, but is never narrower than eight
  // line heights.
  const int width = std::max(8 * line, screen.width() - 2 * margin);
  const int caption_height = line + 2 * pad;
  const int button_height = line + 2 * pad;
  // This is the height of everything except the text: one border pixel top and bottom, the caption
  // bar, 2*pad above the text and below it, the button row, and 2*pad under the buttons.
  const int chrome = 1 + caption_height + 2 * pad + 2 * pad + button_height + 2 * pad + 1;
  // The whole box stays on the screen, its buttons above all: on a narrow screen the
  // icon gives its column to the text, and text that still does not fit scrolls, with a
  // bar beside it.
  int icon = has_icon(style) ? 2 * line : 0;
  int scroll_column = 0;
  // The text gets the box width less the two border pixels, a 2*pad left inset and a pad right
  // inset, the icon and its 2*pad gap when shown, and the scroll column. It is never narrower than
  // one line height.
  auto text_width = [&] { return std::max(line, width - 2 - 3 * pad - (icon ? icon + 2 * pad : 0) - scroll_column); };
  auto wrap = [&] {
    layout.lines = wrap_text(theme.font.get(), text, text_width());
    // The wrap stores its lines in the layout and returns the box height needed to show all of
    // them, or the icon if that is taller.
    return chrome + std::max(icon, static_cast<int>(layout.lines.size()) * line);
  };
  // Dropping the icon widens the text, so the text is wrapped again, usually into fewer lines.
  if (wrap() > screen.height() && icon) {
    icon = 0;
    wrap();
  }
  const int fitting_lines = std::max(1, (screen.height() - chrome) / line);
  if (static_cast<int>(layout.lines.size()) > fitting_lines) {
    // The scroll column narrows the text, which can add lines. visible_lines is therefore taken
    // only after this last wrap.
    scroll_column = line / 2 + pad;
    wrap();
  }
  layout.visible_lines = std::min(static_cast<int>(layout.lines.size()), fitting_lines);
  if (is_question(style)) {
    layout.labels = {u"Yes", u"No"};
    layout.answers = {command_id::yes, command_id::no};
  } else {
    layout.labels = {u"OK"};
    layout.answers = {command_id::ok};
  }
  const int text_height = std::max(icon, layout.visible_lines * line);
  const int height = chrome + text_height;
  // The box is centred vertically, but its top never rises above the screen's top.
  const int top = screen.top + std::max(0, (screen.height() - height) / 2);
  layout.frame = {screen.left + (screen.width() - width) / 2, top, screen.left + (screen.width() - width) / 2 + width,
                  top + height};
  layout.caption_bar = {layout.frame.left + 1, top + 1, layout.frame.right - 1, top + 1 + caption_height};
  int y = layout.caption_bar.bottom + 2 * pad;
  int x = layout.frame.left + 1 + 2 * pad;
  if (icon) {
    layout.icon = {x, y, x + icon, y + icon};
    x += icon + 2 * pad;
  }
  layout.text = {x, y, layout.frame.right - 1 - pad - scroll_column, y + text_height};
  if (scroll_column) layout.scroll_bar = {layout.text.right + pad, y, layout.frame.right - 1 - pad, y + text_height};
  y += text_height + 2 * pad;
  // All buttons share one width: at least four line heights, widened to the widest label plus
  // 2*pad on each side.
  int button_width = 4 * line;
  for (const auto& label : layout.labels) {
    button_width = std::max(button_width, measure_text(theme.font.get(), label).width + 4 * pad);
  }
  const int count = static_cast<int>(layout.labels.size());
  // The button row is centred in the frame with 2*pad gaps. For example, width 200, two buttons 80
  // wide and pad 4 give a total of 168 and a first button 16 pixels in.
  const int total = count * button_width + (count - 1) * 2 * pad;
  int bx = layout.frame.left + (width - total) / 2;
  for (int i = 0; i < count; ++i) {
    layout.buttons.push_back({bx, y, bx + button_width, y + button_height});
    bx += button_width + 2 * pad;
  }
  (void)caption;
  return layout;
}

// The layout reads caption_ rather than the moved-from parameter. This works because caption_ is
// declared, and so initialised, before layout_.
MessageBoxView::MessageBoxView(const ShellTheme& theme, std::u16string text, std::u16string caption,
                               std::uint32_t style, Rect screen)
    : theme_(theme),
      caption_(std::move(caption)),
      style_(style),
      layout_(layout_message_box(theme, text, caption_, style, screen)) {}

// Closing without an answer gives No to a question and OK otherwise, the same choice message_box
// makes when no handler is installed.
int MessageBoxView::cancel_answer() const { return is_question(style_) ? command_id::no : command_id::ok; }

// The frame is drawn first and the caption second, cut down with an ellipsis to fit the bar. Then
// come the icon, the visible slice of lines starting at first_line_, the scroll bar, and the
// buttons, whose colours follow pressed_ and focused_.
void MessageBoxView::paint(DrawingContext& dc) {
  const int line = theme_.line_height();
  dc.fill_rect(layout_.frame, theme_.box_background);
  dc.frame_rect(layout_.frame, theme_.box_border);
  dc.fill_rect(layout_.caption_bar, theme_.nav_background);
  Rect caption_box = layout_.caption_bar;
  caption_box.left += theme_.padding * 2;
  caption_box.right -= theme_.padding;
  draw_text(dc, theme_.bold_font.get(), fit_with_ellipsis(theme_.bold_font.get(), caption_, caption_box.width()),
            caption_box, theme_.nav_text, {HorizontalAlign::left, VerticalAlign::centre});
  if (!layout_.icon.empty()) draw_exclamation(dc, layout_.icon, theme_);
  int y = layout_.text.top;
  // scroll_to keeps first_line_ + visible_lines within the wrapped lines, so this index stays in
  // range.
  for (int i = first_line_; i < first_line_ + layout_.visible_lines; ++i) {
    draw_text(dc, theme_.font.get(), layout_.lines[i], {layout_.text.left, y, layout_.text.right, y + line},
              theme_.box_text);
    y += line;
  }
  paint_scroll_bar(dc);
  for (std::size_t i = 0; i < layout_.buttons.size(); ++i) {
    paint_button(dc, layout_.buttons[i], layout_.labels[i], pressed_ == static_cast<int>(i),
                 focused_ == static_cast<int>(i));
  }
}

Rect MessageBoxView::scroll_thumb() const {
  const Rect& track = layout_.scroll_bar;
  const int lines = static_cast<int>(layout_.lines.size());
  if (track.empty() || lines == 0) return {};
  const int height = std::max(track.width(), track.height() * layout_.visible_lines / lines);
  const int last_first = lines - layout_.visible_lines;
  const int top = track.top + (last_first > 0 ? (track.height() - height) * first_line_ / last_first : 0);
  return {track.left, top, track.right, top + height};
}

void MessageBoxView::paint_scroll_bar(DrawingContext& dc) const {
  if (layout_.scroll_bar.empty()) return;
  dc.fill_rect(layout_.scroll_bar, theme_.bar_background);
  dc.fill_rect(scroll_thumb(), theme_.bar_divider);
}

void MessageBoxView::scroll_to(int first) {
  const int last_first = static_cast<int>(layout_.lines.size()) - layout_.visible_lines;
  // The upper bound is the last line that still fills the box. max(0, ...) keeps the range valid
  // when all lines fit, so first_line_ then stays 0.
  first_line_ = std::clamp(first, 0, std::max(0, last_first));
}

void MessageBoxView::paint_button(DrawingContext& dc, const Rect& b, const std::u16string& label, bool down,
                                  bool focused) const {
  const Color face = down ? theme_.button_pressed : theme_.button_face;
  // With a radius, a focused button is drawn as a focus-coloured shape, then an inset face over
  // it, which leaves a ring at least one pixel wide.
  if (theme_.button_radius > 0) {
    // The skin's shape: a rounded button, the focused one ringed in the focus colour.
    const int ring = std::max(1, theme_.button_radius / 3);
    fill_rounded_rect(dc, b, theme_.button_radius, focused ? theme_.button_focus : face);
    if (focused) fill_rounded_rect(dc, inset_rect(b, ring), std::max(0, theme_.button_radius - ring), face);
  } else {
    dc.fill_rect(b, face);
    dc.frame_rect(b, theme_.border);
    if (focused) dc.frame_rect(inset_rect(b, 1), theme_.button_focus);
  }
  // The bold font is used only when the theme asks for bold buttons and has a bold font.
  const GlyphFont* font = theme_.bold_buttons && theme_.bold_font ? theme_.bold_font.get() : theme_.font.get();
  draw_text(dc, font, label, b, down ? theme_.button_pressed_text : theme_.button_text,
            {HorizontalAlign::centre, VerticalAlign::centre});
}

void MessageBoxView::pointer(PointerAction action, Point p) {
  int under = -1;
  for (std::size_t i = 0; i < layout_.buttons.size(); ++i) {
    // Buttons lie side by side without overlapping, so at most one contains the point.
    if (layout_.buttons[i].contains(p)) under = static_cast<int>(i);
  }
  const int line = theme_.line_height();
  switch (action) {
    case PointerAction::down:
      // The press is remembered, and only a release over the same button answers, so sliding off a
      // button takes the press back.
      pressed_ = under;
      if (under >= 0) focused_ = under;
      // A tap on the thumb itself scrolls nothing. A drag can start only on the text, and only
      // when the text scrolls.
      if (layout_.scroll_bar.contains(p)) {
        // A tap beside the thumb turns a page towards it.
        const Rect thumb = scroll_thumb();
        // A page is one line less than the visible count, so one line stays in sight, and it is
        // always at least one line.
        const int page = std::max(1, layout_.visible_lines - 1);
        if (p.y < thumb.top) scroll_to(first_line_ - page);
        if (p.y >= thumb.bottom) scroll_to(first_line_ + page);
      } else if (layout_.text.contains(p) && !layout_.scroll_bar.empty()) {
        drag_ = std::pair{p.y, first_line_};
      }
      break;
    case PointerAction::move:
      // The text follows the stylus.
      if (drag_) scroll_to(drag_->second - (p.y - drag_->first) / line);
      break;
    case PointerAction::up:
      if (pressed_ >= 0 && pressed_ == under) result_ = layout_.answers[under];
      pressed_ = -1;
      drag_.reset();
      break;
  }
}

void MessageBoxView::key(std::uint32_t k, bool down) {
  // Only key presses act; releases are ignored.
  if (!down) return;
  const int count = static_cast<int>(layout_.buttons.size());
  switch (k) {
    case vk::enter:
    case vk::space: result_ = layout_.answers[focused_]; break;
    case vk::escape:
    case vk::back: result_ = cancel_answer(); break;
    // Focus wraps around. With two buttons, left from button 0 gives (0 + 2 - 1) % 2 = 1.
    case vk::left: focused_ = (focused_ + count - 1) % count; break;
    case vk::right:
    case vk::tab: focused_ = (focused_ + 1) % count; break;
    case vk::up: scroll_to(first_line_ - 1); break;
    case vk::down: scroll_to(first_line_ + 1); break;
    case vk::prior: scroll_to(first_line_ - std::max(1, layout_.visible_lines - 1)); break;
    case vk::next: scroll_to(first_line_ + std::max(1, layout_.visible_lines - 1)); break;
    // Y and N answer only a question box; in an OK box they do nothing.
    case vk::letter_a + ('Y' - 'A'):
      if (is_question(style_)) result_ = command_id::yes;
      break;
    case vk::letter_a + ('N' - 'A'):
      if (is_question(style_)) result_ = command_id::no;
      break;
    default: break;
  }
}

void MessageBoxView::soft_key(int which) {
  const int count = static_cast<int>(layout_.answers.size());
  // An out-of-range soft key is clamped, so it gives the first or last button's answer.
  result_ = layout_.answers[std::clamp(which, 0, count - 1)];
}

}  // namespace cadenzo::platform
