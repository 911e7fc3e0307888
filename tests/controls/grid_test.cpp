// The grid: columns sharing the width, hit testing, the current row moved by the
// pointer and the keys and kept in view, the hold timer, header and context
// notifications, the wheel, and what is drawn.
#include "base/text_sink.h"
#include "controls/control_button.h"
#include "controls/controls_fixture.h"
#include "controls/grid/control_grid.h"
#include "controls/grid/grid_columns.h"
#include "controls/grid/row_selection.h"
#include "controls/scroll/control_scroll_bar.h"
#include "platform/window/geometry.h"
#include "support/fatal_check.h"
#include "support/message_pump.h"

namespace cadenzo::testing_forms {
namespace {

using platform::Point;

// A list of numbered rows in as many columns as asked.
class NumberGrid : public ControlGrid, public RowSelection {
 public:
  // Negative widths are weights and positive ones are fixed. layout() runs once the rows and
  // widths are set, because changing the column count without a layout is fatal at the next paint.
  NumberGrid(ControlContainer& owner, int rows, std::vector<int> widths = {-1}, int header = 0)
      : ControlGrid(owner, u"lstItems"), rows(rows), widths(std::move(widths)), header(header) {
    layout();
  }
  int row_count() const override { return rows; }
  int column_count() const override { return static_cast<int>(widths.size()); }
  int column_width(int column) const override { return widths[static_cast<std::size_t>(column)]; }
  int header_height() const override { return header; }
  // Each cell gets the look for its selected and highlighted state, plus a left-aligned "Row n"
  // text. Every cell drawn is counted.
  void draw_cell(int, int row, Surface& surface, Point at, platform::Size size, bool selected,
                 bool highlighted) override {
    const ButtonLook& look = look_for(selected, highlighted);
    look.picture.draw(surface, at, size);
    look.font.draw_text(surface, look.color, u"Row " + render_int64(row), at, size, HorizontalAlignment::left,
                        VerticalAlignment::centre);
    ++cells_drawn;
  }
  int rows;
  std::vector<int> widths;
  int header;
  int cells_drawn = 0;
};

// Notes the grid's notifications with their records.
class GridEvents : public NotificationSink {
 public:
  int on_item_click(Control*, const GridItemRecord& item) override { return note("click", item.row); }
  int on_item_context(Control*, const GridItemRecord& item) override { return note("context", item.row); }
  int on_header_click(Control*, const GridHeaderRecord& header) override { return note("header", header.column); }
  int on_header_context(Control*, const GridHeaderRecord& h) override { return note("header context", h.column); }
  int on_selection_changed(Control*) override { return note("selection", -1); }
  std::vector<std::string> events;
  // rfind at position 0 tests for the prefix, so every "selection" entry is dropped.
  std::vector<std::string> without_selection() const {
    std::vector<std::string> out;
    for (const auto& e : events) {
      if (e.rfind("selection", 0) != 0) out.push_back(e);
    }
    return out;
  }

 private:
  // Values below zero add no number, which is why selection entries read just "selection".
  int note(const char* what, int value) {
    events.push_back(std::string(what) + (value >= 0 ? " " + std::to_string(value) : ""));
    return 0;
  }
};

TEST(GridColumns, FixedWidthsFirstThenWeightsShareTheRest) {
  struct Case {
    std::vector<int> widths;
    int painter;
    std::vector<int> boundaries;
  };
  // 300 minus the fixed 100 leaves 200, split 1:3 into 50 and 150. In the second case 100 split
  // three ways gives 33 and 33, and the last column takes 34. In the third, fixed widths past the
  // painter's 80 run on to 100. In the fourth, the weighted column gets 0 because the fixed 40
  // already exceeds 30.
  const Case cases[] = {
      {{100, -1, -3}, 300, {0, 100, 150, 300}},
      {{-1, -1, -1}, 100, {0, 33, 66, 100}},  // the last weighted column takes the rest
      {{50, 50}, 80, {0, 50, 100}},           // too narrow: no free width
      {{-2, 40}, 30, {0, 0, 40}},
      {{}, 100, {0}},
  };
  for (const Case& c : cases) {
    const GridColumns columns = share_columns(c.widths, c.painter);
    EXPECT_EQ(columns.boundaries, c.boundaries) << c.painter;
  }
}

class Grids : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = std::make_unique<Form>(nullptr, skin.get(), u"frmGrid", &events);
  }
  void TearDown() override {
    form.reset();
    ControlsTest::TearDown();
  }
  NumberGrid& make_grid(int rows, std::vector<int> widths = {-1}, int header = 0) {
    grid = &form->make<NumberGrid>(rows, std::move(widths), header);
    // btnAfter gives the form a second control to move the focus to. Activating the form gives the
    // grid, its first control, the focus.
    form->make<ControlButton>(u"btnAfter");
    form->set_active(true);
    return *grid;
  }
  Point row_point(int row) const {
    // The point sits five pixels into the row's first cell, at half its height.
    const platform::Rect r = grid->cell_rect(0, row);
    return {r.left + 5, r.top + r.height() / 2};
  }
  // A point of the row where no text is drawn.
  Point row_background(int row) const {
    const platform::Rect r = grid->cell_rect(0, row);
    return {r.right - 3, r.top + 2};
  }
  GridEvents events;
  std::unique_ptr<Form> form;
  NumberGrid* grid = nullptr;
};

TEST_F(Grids, PressesPickRowsAndABlankAreaBelowTheRowsStillClicks) {
  make_grid(3);
  const platform::Rect viewport = grid->painter().rect();
  // Without a header, even the viewport's top edge hits an item, namely row 0.
  const ControlGrid::Hit top = grid->hit({viewport.left + 1, viewport.top});
  EXPECT_EQ(top.zone, 1) << "without a header the top edge is an item";
  EXPECT_EQ(top.row, 0);
  tap(*form, row_point(1));
  EXPECT_EQ(grid->current_row(), 1);
  EXPECT_EQ(events.without_selection(), (std::vector<std::string>{"click 1"}));
  events.events.clear();
  const Point below{viewport.left + 5, viewport.bottom - 2};
  // A hit below the last row reports the row count, 3 here. Tapping there sends "click 3" but
  // selects nothing.
  EXPECT_EQ(grid->hit(below).row, 3) << "below the last row: the row count";
  tap(*form, below);
  EXPECT_EQ(grid->current_row(), 1) << "no row there to select";
  EXPECT_EQ(events.events, (std::vector<std::string>{"click 3"}));
}

TEST_F(Grids, KeysMoveTheCurrentRowAndGiveTheEndsBackToTheForm) {
  make_grid(30);
  ASSERT_TRUE(grid->has_focus());
  // Up with no current row selects row 0. Up on row 0 returns false, leaving the key to the form.
  EXPECT_TRUE(grid->on_key_down(Key::up)) << "Up with no current row selects the first";
  EXPECT_EQ(grid->current_row(), 0);
  EXPECT_FALSE(grid->on_key_down(Key::up)) << "Up on the first row is the form's";
  EXPECT_TRUE(grid->on_key_down(Key::page_down));
  EXPECT_EQ(grid->current_row(), 1) << "a page key moves one row";
  EXPECT_TRUE(grid->on_key_down(Key::end));
  EXPECT_EQ(grid->current_row(), 29);
  // End selects row 29 and scrolls it to the bottom: with 10 page rows the top row is 29 − 10 + 1
  // = 20.
  EXPECT_EQ(grid->top_row(), 29 - grid->page_rows() + 1) << "the last row is the last visible one";
  EXPECT_FALSE(grid->on_key_down(Key::down));
  EXPECT_TRUE(grid->on_key_down(Key::home));
  EXPECT_EQ(grid->top_row(), 0);
  EXPECT_EQ(grid->highlight_row(), -1);
  EXPECT_EQ(grid->highlight_column(), 0);
  form->on_key_down(Key::up);
  EXPECT_EQ(form->focused()->name(), u"btnAfter") << "the form moved the focus back";
}

TEST_F(Grids, SelectingARowBelowTheVisibleOnesScrollsItToTheBottom) {
  make_grid(100);
  // At any scale a 200-unit viewport holds 10 rows of 20. select(15) therefore scrolls to top row
  // 15 − 10 + 1 = 6, and the scroll bar's position equals that top row.
  ASSERT_EQ(grid->page_rows(), scaled(200) / scaled(20));
  grid->select(15);
  EXPECT_EQ(grid->top_row(), 15 - grid->page_rows() + 1);
  EXPECT_EQ(grid->vertical_bar().position(), grid->top_row());
  grid->select(3);
  EXPECT_EQ(grid->top_row(), 3) << "above: it becomes the top row";
}

TEST_F(Grids, HoldingEnterHalfASecondRaisesTheContextOfTheCurrentRow) {
  make_grid(10);
  grid->select(2);
  events.events.clear();
  // Enter returns false so that the form's Enter runs too, while the grid starts its hold timer.
  EXPECT_FALSE(grid->on_key_down(Key::enter)) << "the form's Enter runs too";
  EXPECT_TRUE(grid->hold_timer_running());
  // The pump waits up to 2000 ms for the half-second hold to send the context of current row 2.
  EXPECT_TRUE(testing_support::pump_until([&] { return !events.events.empty(); }, 2000));
  EXPECT_EQ(events.events, (std::vector<std::string>{"context 2"}));
  grid->on_key_up(Key::enter);
  events.events.clear();
  grid->on_key_down(Key::enter);
  // A release before the timer fires stops it, so pumping 700 ms afterwards brings nothing.
  grid->on_key_up(Key::enter);
  EXPECT_FALSE(grid->hold_timer_running());
  testing_support::pump_until([] { return false; }, 700);
  EXPECT_TRUE(events.events.empty()) << "released early: nothing";
  EXPECT_TRUE(grid->on_key_down(Key::context_menu));
  EXPECT_EQ(events.events, (std::vector<std::string>{"context 2"})) << "the context-menu key holds at once";
}

TEST_F(Grids, HeaderPressesAndReleasesMustMatchAndAContextNeedsAnItemPress) {
  // The header is scaled(20) high over two equal columns, so a tap near the right edge hits column
  // 1.
  make_grid(10, {-1, -1}, scaled(20));
  const platform::Rect viewport = grid->painter().rect();
  const Point header{viewport.left + 5, viewport.top + 5};
  const Point header_second{viewport.right - 5, viewport.top + 5};
  tap(*form, header_second);
  EXPECT_EQ(events.without_selection(), (std::vector<std::string>{"header 1"}));
  events.events.clear();
  press(*form, header);
  // A press and its release must land in the same zone: header to item, or item to header, sends
  // no click.
  release(*form, row_point(2));
  EXPECT_TRUE(events.without_selection().empty()) << "header press, item release: nothing";
  press(*form, row_point(2));
  release(*form, header);
  EXPECT_TRUE(events.without_selection().empty()) << "item press, header release: no click";
  // A right press on row 4 selects it. Its release over the header sends a header context for
  // column 0, the column under the release.
  grid->painter().on_right_down(row_point(4), false);
  grid->painter().on_right_up(header, false);
  EXPECT_EQ(events.without_selection(), (std::vector<std::string>{"header context 0"}));
  EXPECT_EQ(grid->current_row(), 4) << "a right press selects";
  events.events.clear();
  grid->painter().on_right_down(header, false);
  grid->painter().on_right_up(row_point(4), false);
  EXPECT_TRUE(events.without_selection().empty()) << "a right press in the header arms nothing";
}

TEST_F(Grids, TheWheelScrollsThreeRowsAndTheHighlightFollowsThePointer) {
  make_grid(100);
  const Point over = row_point(1);
  // Each wheel notch scrolls three rows, so −2 moves the top to 6. The pointer over what was row 1
  // now highlights row 7.
  grid->painter().on_wheel(over, -2);
  EXPECT_EQ(grid->top_row(), 6);
  EXPECT_EQ(grid->highlight_row(), 7);
  // +10 would scroll thirty rows up, but the bar keeps the top at 0.
  grid->painter().on_wheel(over, 10);
  EXPECT_EQ(grid->top_row(), 0) << "the bar keeps it in range";
  grid->painter().on_pointer_leave(nullptr);
  EXPECT_EQ(grid->highlight_row(), -1);
}

TEST_F(Grids, OnlyTheVisibleRowsAreDrawnWithTheirLooksAndTheBarShowsWhereTheyAre) {
  // The grid has 10,000 rows, but only those in sight are drawn. Up to page_rows + 1 cells are
  // allowed, one for a row partly shown.
  make_grid(10000);
  grid->select(1);
  const Point selected = row_background(1);
  const Point plain = row_background(0);
  EXPECT_EQ(pixel(*form, selected), blue);
  EXPECT_EQ(pixel(*form, plain), template_grey);
  grid->cells_drawn = 0;
  grid->repaint();
  pixel(*form, plain);
  EXPECT_GT(grid->cells_drawn, 0);
  EXPECT_LE(grid->cells_drawn, grid->page_rows() + 1) << "rows out of sight are not drawn";
  ControlScrollBar& bar = grid->vertical_bar();
  ASSERT_TRUE(bar.is_visible());
  const platform::Rect thumb = bar.part(ScrollPart::thumb).rect();
  // The thumb is drawn white and the track below it dark. After End, the thumb's bottom touches
  // the top of the max arrow.
  EXPECT_EQ(pixel(*form, {thumb.left + 2, thumb.top + 2}), white);
  EXPECT_EQ(pixel(*form, {thumb.left + 2, thumb.bottom + 5}), dark) << "the track below the thumb";
  EXPECT_FALSE(grid->horizontal_bar().is_visible());
  grid->on_key_down(Key::end);
  const platform::Rect moved = bar.part(ScrollPart::thumb).rect();
  EXPECT_EQ(moved.bottom, bar.part(ScrollPart::max_arrow).rect().top);
  EXPECT_EQ(pixel(*form, row_background(9999)), blue);
  // Hovering a row highlights it.
  display->inject_pointer(platform::PointerAction::move, platform::client_to_screen(form->window(), row_point(9998)));
  pump();
  EXPECT_EQ(grid->highlight_row(), 9998);
  EXPECT_EQ(pixel(*form, row_background(9998)), green);
}

TEST_F(Grids, AColumnCountChangedWithoutALayoutEndsTheProgramAtTheNextPaint) {
  make_grid(5, {-1, -1});
  // A third column is added without calling layout(), so the next paint ends the program with this
  // message, raised in ControlGrid::Painter::paint.
  grid->widths.push_back(-1);
  EXPECT_FATAL(
      {
        grid->repaint();
        pixel(*form, row_point(0));
      },
      "Number of items in grid lstItems had changed, but no refresh was called", "ControlGrid::Painter::paint");
}

}  // namespace
}  // namespace cadenzo::testing_forms
