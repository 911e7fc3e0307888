/*
 * Implements the skinned grid: it reads its looks from the skin, shares its width among the
 * columns and drives two bars. The vertical bar's position is the top row and the horizontal bar's
 * position is the pixel offset. The inner Painter draws the header and visible rows, turns pointer
 * events into hit() results for the GridModel operations, and asks the grid to raise click and
 * context notifications. Layout must precede painting and hit testing, since both read the column
 * boundaries and row paging it sets.
 */
#include "controls/grid/control_grid.h"

#include <algorithm>

#include "base/fatal.h"
#include "controls/grid/grid_columns.h"
#include "controls/scroll/control_scroll_bar.h"
#include "skin/control_container.h"

namespace cadenzo {

namespace {

constexpr double hold_seconds = 0.5;
constexpr int rows_per_wheel_step = 3;

}  // namespace

ControlGrid::ControlGrid(ControlContainer& owner, WStringView name, ControlMode mode)
    : ControlScrollView(owner, name, mode), hold_timer_(*this) {
  // The painter is made in the scroll view's inner container and becomes the scrolled content.
  painter_ = &inner().make<Painter>(*this);
  set_content(*painter_);
  // Properties are read only once the painter exists, because they set its insets.
  read_grid_properties();
}

ControlGrid::~ControlGrid() = default;

void ControlGrid::read_grid_properties() {
  item_height_ = get_scaled_int(u"ItemHeight", 40);
  painter_->insets = read_text_insets(*this);
  item_normal_ = read_button_look(*this, u"ItemNormal", ButtonLook{});
  // Looks fall back in a chain: selection, highlight and header default to the normal look, and
  // selection-highlight defaults to selection.
  item_selection_ = read_button_look(*this, u"ItemSelection", item_normal_);
  item_highlight_ = read_button_look(*this, u"ItemHighlight", item_normal_);
  item_selection_highlight_ = read_button_look(*this, u"ItemSelectionHighlight", item_selection_);
  header_normal_ = read_button_look(*this, u"HeaderNormal", item_normal_);
  background_ = get_picture(u"Normal", Picture());
  background_highlighted_ = get_picture(u"Highlighted", background_);
  background_disabled_ = get_picture(u"Disabled", background_);
}

void ControlGrid::load_properties() {
  read_grid_properties();
  // Reading first lets the base's new layout use the new ItemHeight.
  ControlScrollView::load_properties();  // lays the grid out again
}

const TextInsets& ControlGrid::text_insets() const { return painter_->insets; }

int ControlGrid::row_indent(int) const { return 0; }
int ControlGrid::row_height(int) const { return item_height_; }
int ControlGrid::column_width(int) const { return -1; }
// Row 0's height stands for every row, and the floor of 1 keeps the divisions in layout and hit
// testing from dividing by zero.
int ControlGrid::uniform_row_height() const { return std::max(1, row_height(0)); }

void ControlGrid::draw_header_cell(int, Surface&, platform::Point, platform::Size) {}

const ButtonLook& ControlGrid::look_for(bool selected, bool highlighted) const {
  if (selected) return highlighted ? item_selection_highlight_ : item_selection_;
  return highlighted ? item_highlight_ : item_normal_;
}

void ControlGrid::raise_item_click(const GridItemRecord& item) { on_item_click(this, item); }
void ControlGrid::raise_item_context(const GridItemRecord& item) { on_item_context(this, item); }
void ControlGrid::raise_header_click(const GridHeaderRecord& header) { on_header_click(this, header); }
void ControlGrid::raise_header_context(const GridHeaderRecord& header) { on_header_context(this, header); }

void ControlGrid::selection_changed() {
  on_selection_changed(this);
  repaint();
}

void ControlGrid::highlight_changed() {
  on_highlight_changed(this);
  repaint();
}

void ControlGrid::layout() {
  // Until the constructor has made the painter there is nothing to lay out.
  if (!painter_) return;
  const int columns = std::max(0, column_count());
  std::vector<int> widths(static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) widths[static_cast<std::size_t>(c)] = column_width(c);
  const int row_h = uniform_row_height();
  const int header = header_height();
  const int rows = std::max(0, row_count());
  int fixed = 0;
  // Only fixed widths count toward the content width; for example, widths {100, -1} give a content
  // width of 100, while the height is header plus rows times row height.
  for (int w : widths) fixed += std::max(0, w);
  layout_for_content({fixed, header + row_h * rows});
  // The viewport is read after the content is sized, so columns are shared over the painter's size
  // as it stands after that step.
  const platform::Size viewport = painter_->size();
  boundaries_ = share_columns(widths, viewport.width).boundaries;
  laid_out_ = true;
  // Only whole rows count. For example, a height of 200 with a 20 header and 40-pixel rows gives
  // (200-20)/40 = 4.
  page_rows_ = std::max(0, (viewport.height - header) / row_h);
  // The vertical bar counts rows, so its position is the top row and its page is the number of
  // whole visible rows.
  vertical_bar().set_range(0, rows);
  vertical_bar().set_page(page_rows_);
  // The horizontal bar counts pixels up to the last boundary, which is the total column width.
  horizontal_bar().set_range(0, boundaries_.back());
  horizontal_bar().set_page(viewport.width);
  // Top row and offset are taken back from the bars after their ranges change, so they match the
  // bars.
  top_row_ = vertical_bar().position();
  horizontal_offset_ = horizontal_bar().position();
}

void ControlGrid::on_scrolled(ControlScrollBar& bar) {
  if (&bar == &vertical_bar()) top_row_ = bar.position();
  if (&bar == &horizontal_bar()) horizontal_offset_ = bar.position();
  repaint();
}

void ControlGrid::ensure_row_visible(int row) {
  int top = top_row_;
  if (row < top) {
    top = row;
  } else if (row >= top + page_rows_) {
    top = row - page_rows_ + 1;
  }
  if (top != top_row_) vertical_bar().set_position(top);
}

void ControlGrid::ensure_column_visible(int column) {
  // A column with no boundaries, including any column before layout, is ignored.
  if (column < 0 || column + 1 >= static_cast<int>(boundaries_.size())) return;
  int offset = horizontal_offset_;
  const int viewport = painter_->size().width;
  // The right edge is fitted first and the left edge second, so a column wider than the viewport
  // shows its left edge. For example, boundaries 0,300,700, viewport 250, offset 0 and column 1
  // give 450, then 300.
  if (boundaries_[column + 1] - offset > viewport) offset = boundaries_[column + 1] - viewport;
  if (boundaries_[column] - offset < 0) offset = boundaries_[column];
  if (offset != horizontal_offset_) horizontal_bar().set_position(offset);
}

void ControlGrid::paint(Surface& surface, const platform::Rect& clip) {
  // Lays out lazily on the first paint if the concrete grid has not called layout().
  if (!laid_out_) layout();
  const Picture& background = !is_enabled()               ? background_disabled_
                              : owner().hovered() == this ? background_highlighted_
                                                          : background_;
  background.draw(surface, position(), size());
  ControlScrollView::paint(surface, clip);
}

ControlGrid::Hit ControlGrid::hit(platform::Point point) const {
  Hit h;
  const platform::Rect viewport = painter_->rect();
  // Adds the scroll to make a content x; for example, point 130, viewport left 10 and offset 50
  // give 170.
  const int x = point.x - viewport.left + horizontal_offset_;
  for (std::size_t c = 0; c + 1 < boundaries_.size(); ++c) {
    if (boundaries_[c] <= x && x < boundaries_[c + 1]) {
      h.column = static_cast<int>(c);
      break;
    }
  }
  // Outside every column, in_cell.x stays the content x.
  h.in_cell.x = h.column >= 0 ? x - boundaries_[static_cast<std::size_t>(h.column)] : x;
  const int y = point.y - viewport.top;
  const int header = header_height();
  const int row_h = uniform_row_height();
  // Zone 0 is the header band and zone 1 the rows below it within the viewport; other points keep
  // zone 2.
  if (y >= 0 && y < header) {
    h.zone = 0;
  } else if (y >= header && y < viewport.height()) {
    h.zone = 1;
  }
  if (h.zone == 0) {
    h.row = top_row_;
    h.in_cell.y = y;
  } else {
    const int offset = (y - header) / row_h;
    // The cap maps points below the viewport to the row drawn at its bottom edge.
    h.row = top_row_ + std::min(offset, (viewport.height() - header - 1) / row_h);
    h.in_cell.y = y - header - (h.row - top_row_) * row_h;
  }
  const int rows = row_count();
  // Points past the last item give row_count, one past the last row.
  if (h.row >= rows) h.row = rows;
  return h;
}

platform::Rect ControlGrid::cell_rect(int column, int row) const {
  const platform::Rect viewport = painter_->rect();
  const int row_h = uniform_row_height();
  const int top = viewport.top + header_height() + row_h * (row - top_row_);
  // An unknown column gives a zero-width rectangle at the viewport's left edge that keeps the
  // row's vertical span.
  if (column < 0 || column + 1 >= static_cast<int>(boundaries_.size()))
    return {viewport.left, top, viewport.left, top + row_h};
  const int left = viewport.left + boundaries_[static_cast<std::size_t>(column)] - horizontal_offset_;
  const int right = viewport.left + boundaries_[static_cast<std::size_t>(column) + 1] - horizontal_offset_;
  return {left, top, right, top + row_h};
}

void ControlGrid::hold_action() {
  const GridCell cell = current_cell();
  const platform::Rect viewport = painter_->rect();
  const int row_h = uniform_row_height();
  const platform::Rect r = cell_rect(cell.column, cell.row);
  GridItemRecord record;
  record.column = cell.column;
  record.row = cell.row;
  record.in_cell = {r.width() / 2, r.height() / 2};
  // With no current column or row, the pointer goes a fifth of the way into the viewport;
  // otherwise it goes to the cell's centre.
  record.pointer.x = cell.column == -1 ? viewport.left + viewport.width() / 5 : r.left + r.width() / 2;
  record.pointer.y = cell.row == -1 ? viewport.top + viewport.height() / 5 + row_h / 2 : r.top + row_h / 2;
  raise_item_context(record);
}

void ControlGrid::on_timer(Timer&) { hold_action(); }

bool ControlGrid::on_key_down(Key key) {
  if (key == Key::enter) {
    // The form's own Enter handling runs too.
    if (!hold_timer_.is_running()) hold_timer_.start(hold_seconds);
    // The timer starts only if it is not already running, so key repeats do not restart the hold.
    return false;
  }
  if (key == Key::context_menu) {
    hold_action();
    return true;
  }
  // Keys the model handles may change the rows or the selection, so the grid lays out and repaints
  // again.
  if (!on_key(key)) return false;
  layout();
  repaint();
  return true;
}

bool ControlGrid::on_key_up(Key key) {
  // Releasing Enter before 0.5 s stops the timer, so only a real hold reaches on_timer.
  if (key == Key::enter) hold_timer_.stop();
  return false;
}

void ControlGrid::on_focus_out() {
  // Stopping the timer here keeps a hold from firing after the focus has left.
  hold_timer_.stop();
  ControlScrollView::on_focus_out();
}

// ---- the painter --------------------------------------------------------------------

ControlGrid::Painter::Painter(ControlContainer& owner, ControlGrid& grid)
    : Control(owner, u"", ControlMode::code_only), grid_(grid) {}

void ControlGrid::Painter::paint(Surface& surface, const platform::Rect& clip) {
  const platform::Rect area = intersect(clip, rect());
  if (area.empty()) return;
  const int columns = grid_.column_count();
  const auto& b = grid_.boundaries_;
  // The boundaries hold column count + 1 entries from the last layout, so a mismatch means the
  // columns changed without layout().
  if (static_cast<int>(b.size()) != columns + 1) {
    report_fatal(u"ControlGrid::Painter::paint",
                 u"Number of items in grid " + grid_.name() + u" had changed, but no refresh was called");
  }
  const platform::Rect saved_clip = surface.dc.clip_box();
  // The clip is narrowed to the area being drawn and restored at the end.
  surface.dc.set_clip(intersect(saved_clip, area));
  // x is the painter's left less the scroll, so x plus a boundary is a column's drawn left edge.
  const int x = position().x - grid_.horizontal_offset_;
  const int header = grid_.header_height();
  auto visible_columns = [&](auto&& draw) {
    for (int c = 0; c < columns; ++c) {
      const int left = x + b[static_cast<std::size_t>(c)];
      const int right = x + b[static_cast<std::size_t>(c) + 1];
      if (right <= area.left || left >= area.right) continue;
      draw(c, left, right - left);
    }
  };
  // The header is drawn only when it has height and its band reaches the area.
  if (header > 0 && position().y + header > area.top) {
    visible_columns([&](int c, int left, int width) {
      grid_.draw_header_cell(c, surface, {left, position().y}, {width, header});
    });
  }
  const int row_h = grid_.uniform_row_height();
  const int rows = grid_.row_count();
  const int first_y = position().y + header;
  for (int row = grid_.top_row_; row < rows; ++row) {
    const int top = first_y + row_h * (row - grid_.top_row_);
    // The loop stops at the first row starting past the painter or the area, and skips rows ending
    // above it.
    if (top >= rect().bottom || top >= area.bottom) break;
    if (top + row_h <= area.top) continue;
    visible_columns([&](int c, int left, int width) {
      grid_.draw_cell(c, row, surface, {left, top}, {width, row_h}, grid_.is_selected(c, row),
                      grid_.is_highlighted(c, row));
    });
  }
  surface.dc.set_clip(saved_clip);
}

bool ControlGrid::Painter::in_indent(const Hit& hit) const {
  // The indent exists only in column 0 and is per row; for example, an indent of 16 covers
  // in_cell.x from 0 to 15.
  return hit.column == 0 && hit.in_cell.x < grid_.row_indent(hit.row);
}

GridItemRecord ControlGrid::Painter::item_record(const Hit& hit, platform::Point point, bool double_click) const {
  return {hit.column, hit.row, hit.in_cell, point, double_click};
}

GridHeaderRecord ControlGrid::Painter::header_record(const Hit& hit, platform::Point point, bool double_click) const {
  return {hit.column, hit.in_cell, point, double_click};
}

void ControlGrid::Painter::on_pointer_move(platform::Point point) {
  const Hit h = grid_.hit(point);
  if (h.zone == 1) {
    grid_.set_highlight(h.column, h.row);
  } else {
    grid_.set_highlight(-1, -1);
  }
  // While a left press that began on the items is held, every move is a drag, even outside the
  // items.
  if (press_zone_ == 1) grid_.on_cell_drag(h.column, h.row, h.in_cell, point, *this);
}

void ControlGrid::Painter::on_pointer_leave(Control*) { grid_.set_highlight(-1, -1); }

void ControlGrid::Painter::on_left_down(platform::Point point, bool double_click) {
  const Hit h = grid_.hit(point);
  // An indent press goes to indent_press alone and leaves press_zone_ as it was.
  if (in_indent(h)) {
    GridItemRecord record = item_record(h, point, double_click);
    record.column = 0;
    grid_.indent_press(record);
    return;
  }
  press_zone_ = h.zone;
  if (h.zone == 1) grid_.on_cell_press(h.column, h.row, h.in_cell, point, *this);
}

void ControlGrid::Painter::on_left_up(platform::Point point, bool double_click) {
  const int pressed = press_zone_;
  // The press is cleared before dispatch, so each release ends it.
  press_zone_ = 2;
  const Hit h = grid_.hit(point);
  // A header click needs both press and release on the header. An item release always reaches the
  // model, but a click is raised only over the items.
  if (pressed == 0 && h.zone == 0) {
    grid_.raise_header_click(header_record(h, point, double_click));
  } else if (pressed == 1) {
    grid_.on_cell_release(h.column, h.row, h.in_cell, point, *this);
    if (h.zone == 1) grid_.raise_item_click(item_record(h, point, double_click));
  }
}

void ControlGrid::Painter::on_right_down(platform::Point point, bool) {
  const Hit h = grid_.hit(point);
  // A right press outside the items or in the indent leaves right_pressed_ false, so its release
  // is ignored too.
  if (in_indent(h) || h.zone != 1) return;
  right_pressed_ = true;
  grid_.on_cell_right_press(h.column, h.row, *this);
}

void ControlGrid::Painter::on_right_up(platform::Point point, bool double_click) {
  if (!right_pressed_) return;
  right_pressed_ = false;
  const Hit h = grid_.hit(point);
  grid_.on_cell_right_release(h.column, h.row, *this);
  // The context notification follows where the button came up; outside the grid it raises none.
  if (h.zone == 0) {
    grid_.raise_header_context(header_record(h, point, double_click));
  } else if (h.zone == 1) {
    grid_.raise_item_context(item_record(h, point, double_click));
  }
}

void ControlGrid::Painter::on_wheel(platform::Point point, int amount) {
  // A positive amount scrolls up 3 rows per step; for example, top 10 and amount 1 give 7. The
  // highlight is then recomputed for the rows now under the pointer.
  grid_.vertical_bar().set_position(grid_.top_row_ - rows_per_wheel_step * amount);
  const Hit h = grid_.hit(point);
  if (h.zone == 1) {
    grid_.set_highlight(h.column, h.row);
  } else {
    grid_.set_highlight(-1, -1);
  }
}

}  // namespace cadenzo
