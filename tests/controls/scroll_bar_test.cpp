// Scroll bars and scroll views: the position kept in range, where the five parts go,
// dragging the thumb, repeating while held, and which bars a content needs.
#include "controls/control_button.h"
#include "controls/controls_fixture.h"
#include "controls/scroll/control_scroll_bar.h"
#include "controls/scroll/control_scroll_view.h"
#include "platform/window/geometry.h"

namespace cadenzo::testing_forms {
namespace {

using platform::Rect;

// A ScrollRange is written here as {min, max, page, position}. For example, {0, 100, 10, 0} with
// 95 asked gives 90, which is max less the page.
TEST(ScrollArithmetic, ThePositionStaysWithinMinAndMaxLessThePage) {
  struct Case {
    ScrollRange range;
    int value;
    int max, page, position;
  };
  // The last case has a negative page, which becomes 0, so the position may then reach max itself.
  const Case cases[] = {
      {{0, 100, 10, 0}, 95, 100, 10, 90},  {{0, 100, 10, 50}, -5, 100, 10, 0},
      {{0, 100, 10, 0}, 42, 100, 10, 42},  {{10, 5, 1, 0}, 0, 10, 0, 10},  // max below min: max becomes min, the page 0
      {{0, 5, 20, 0}, 3, 5, 5, 0},                                         // a page larger than the range shrinks to it
      {{0, 100, -4, 0}, 100, 100, 0, 100},
  };
  for (const Case& c : cases) {
    const ScrollRange r = clamp_scroll_position(c.range, c.value);
    EXPECT_EQ(r.max, c.max) << c.value;
    EXPECT_EQ(r.page, c.page) << c.value;
    EXPECT_EQ(r.position, c.position) << c.value;
  }
}

// The metrics are {vertical, min arrow, max arrow, shortest thumb}. The track runs between the
// arrows, from 10 to 90.
TEST(ScrollArithmetic, TheThumbSitsByThePositionAndGrowsWithThePage) {
  const ScrollBarMetrics vertical{true, 10, 10, 20};
  const Rect bar{0, 0, 10, 100};  // free length 100 - 10 - 10 - 20 = 60
  struct Case {
    ScrollRange range;
    int thumb_top, thumb_bottom;
  };
  // These values fit a thumb 20 + 60 * page / (max - min) long, moved through the rest of the free
  // length. For page 50 at 25: 20 + 30 = 50 long, offset 30 * 25 / 50 = 15, so it spans 25 to 75.
  const Case cases[] = {
      {{0, 100, 10, 0}, 10, 36},  // D = 60 * 0.9 = 54: ends at 90 - 54
      {{0, 100, 10, 90}, 64, 90},
      {{0, 100, 50, 25}, 25, 75},
      {{7, 7, 0, 7}, 10, 90},  // max = min: the thumb fills the track
  };
  for (const Case& c : cases) {
    const auto parts = layout_scroll_bar(c.range, vertical, bar);
    const Rect& thumb = parts[static_cast<int>(ScrollPart::thumb)];
    EXPECT_EQ(thumb.top, c.thumb_top) << c.range.position;
    EXPECT_EQ(thumb.bottom, c.thumb_bottom) << c.range.position;
    // The arrows keep their fixed ends whatever the range.
    EXPECT_EQ(parts[static_cast<int>(ScrollPart::min_arrow)], (Rect{0, 0, 10, 10}));
    EXPECT_EQ(parts[static_cast<int>(ScrollPart::max_arrow)], (Rect{0, 90, 10, 100}));
    // The two page areas fill the track from the min arrow to the thumb, and from the thumb to the
    // max arrow.
    EXPECT_EQ(parts[static_cast<int>(ScrollPart::page_before)], (Rect{0, 10, 10, c.thumb_top}));
    EXPECT_EQ(parts[static_cast<int>(ScrollPart::page_after)], (Rect{0, c.thumb_bottom, 10, 90}));
  }
  // A horizontal bar is the same across.
  const auto across = layout_scroll_bar({0, 100, 10, 0}, {false, 10, 10, 20}, {0, 0, 100, 10});
  // Same numbers as the first vertical case, on x instead of y, with the thumb filling the bar's
  // height.
  EXPECT_EQ(across[static_cast<int>(ScrollPart::thumb)], (Rect{10, 0, 36, 10}));
}

TEST(ScrollArithmetic, TheDraggedThumbFollowsThePointerWithinTheTrack) {
  const ScrollBarMetrics m{true, 10, 10, 20};
  const Rect bar{0, 100, 10, 200};  // free length 60, starting at y 110
  const ScrollRange range{0, 100, 10, 0};
  // The pointer at 145, less the 5 where the thumb was grabbed, puts the thumb's top 30 past the
  // track's start at 110, which gives 50.
  EXPECT_EQ(dragged_thumb_position(range, m, bar, 110 + 30 + 5, 5), 50);
  EXPECT_EQ(dragged_thumb_position(range, m, bar, 0, 5), 0) << "above the bar: min";
  EXPECT_EQ(dragged_thumb_position(range, m, bar, 400, 5), 100) << "below it: max (the bar then takes the page off)";
  // Arrows 10 + 10 and thumb 20 use up all 40, so there is no free length and the result is min.
  EXPECT_EQ(dragged_thumb_position(range, m, {0, 0, 10, 40}, 30, 0), 0) << "no free length";
}

// Each bar costs 10 of the view. Needing one bar can make the other needed too, as the 95 and 200
// wide cases show.
TEST(ScrollArithmetic, AViewShowsOnlyTheBarsItsContentNeeds) {
  ScrollViewMetrics m;
  m.scroll_width = 10;
  m.scroll_height = 10;
  const Rect view{0, 0, 100, 100};
  struct Case {
    platform::Size content;
    bool vertical, horizontal;
    Rect area;
  };
  const Case cases[] = {
      {{50, 50}, false, false, {0, 0, 100, 100}}, {{50, 200}, true, false, {0, 0, 90, 100}},
      {{95, 200}, true, true, {0, 0, 90, 90}},  // the vertical bar makes it too wide
      {{200, 95}, true, true, {0, 0, 90, 90}},  // the horizontal bar makes it too tall
      {{200, 50}, false, true, {0, 0, 100, 90}},
  };
  for (const Case& c : cases) {
    const ScrollViewLayout layout = layout_scroll_view(view, c.content, m);
    EXPECT_EQ(layout.vertical_needed, c.vertical) << c.content.width << "x" << c.content.height;
    EXPECT_EQ(layout.horizontal_needed, c.horizontal) << c.content.width << "x" << c.content.height;
    EXPECT_EQ(layout.content, c.area) << c.content.width << "x" << c.content.height;
  }
  // The borders change the arithmetic. The view 10..110 less the borders {2,3} and {4,5} leaves
  // 12..106 by 13..105, which is 94 by 92. Taking off a bar of 10 plus its 1 + 1 border leaves
  // content of 82 by 80. Each bar sits 1 inside its own border, beside the content.
  m.border_min = {2, 3};
  m.border_max = {4, 5};
  m.scroll_border_min = {1, 1};
  m.scroll_border_max = {1, 1};
  const ScrollViewLayout both = layout_scroll_view({10, 10, 110, 110}, {500, 500}, m);
  EXPECT_EQ(both.content, (Rect{12, 13, 12 + 82, 13 + 80}));
  EXPECT_EQ(both.vertical_bar, (Rect{12 + 82 + 1, 14, 12 + 82 + 11, 13 + 79}));
  EXPECT_EQ(both.horizontal_bar, (Rect{13, 13 + 80 + 1, 12 + 81, 13 + 80 + 11}));
}

class ScrollRecorder : public RecordingController {
 public:
  // Counts only changes with a sender; a null sender is not counted.
  int on_scroll_changed(Control* sender) override {
    if (sender) ++scrolls;
    return 0;
  }
  int scrolls = 0;
};

class ScrollBarForm : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    form = std::make_unique<Form>(nullptr, skin.get(), u"frmGrid", &controller);
    bar = &form->make<ControlScrollBar>(u"ScrollV");
    // Range 0..100 with a page of 10, so the position runs from 0 to 90.
    bar->set_rect({200, 20}, {scaled(10), scaled(100)});
    bar->set_range(0, 100);
    bar->set_page(10);
  }
  void TearDown() override {
    form.reset();
    ControlsTest::TearDown();
  }
  ScrollRecorder controller;
  std::unique_ptr<Form> form;
  ControlScrollBar* bar = nullptr;
};

// Drives the arrow button directly: the press moves 1 at once, ticks 1 to 5 do nothing, and from
// the sixth tick on each tick moves 1. Releasing the button clears its timer. The page area then
// adds the page, so 3 becomes 13.
TEST_F(ScrollBarForm, AHeldArrowMovesAtOnceThenAfterSixTicksEveryTick) {
  ControlButton& down = bar->part(ScrollPart::max_arrow);
  down.on_left_down(centre(down), false);
  EXPECT_EQ(bar->position(), 1) << "at once";
  EXPECT_NE(down.timer_id(), 0u) << "a 0.1 s timer repeats";
  for (int tick = 1; tick <= 5; ++tick) down.on_timer_tick(down.timer_id());
  EXPECT_EQ(bar->position(), 1) << "nothing for half a second";
  down.on_timer_tick(down.timer_id());
  EXPECT_EQ(bar->position(), 2) << "the sixth tick repeats";
  down.on_timer_tick(down.timer_id());
  EXPECT_EQ(bar->position(), 3) << "and every tick after";
  down.on_left_up(centre(down), false);
  EXPECT_EQ(down.timer_id(), 0u);
  ControlButton& page_after = bar->part(ScrollPart::page_after);
  page_after.on_left_down(centre(page_after), false);
  page_after.on_left_up(centre(page_after), false);
  EXPECT_EQ(bar->position(), 13) << "a page area moves by a page";
}

TEST_F(ScrollBarForm, DraggingTheThumbStopsAtEitherEndAndTellsTheOwner) {
  ControlButton& thumb = bar->part(ScrollPart::thumb);
  const platform::Point grip = centre(thumb);
  // The press, the moves and the release go through the display as pointer input, not into the
  // thumb control, and pump() delivers each one.
  press(*form, grip);
  display->inject_pointer(platform::PointerAction::move,
                          platform::client_to_screen(form->window(), {grip.x, grip.y + scaled(400)}));
  pump();
  EXPECT_EQ(bar->position(), 90) << "past the end: max less the page";
  display->inject_pointer(platform::PointerAction::move,
                          platform::client_to_screen(form->window(), {grip.x, grip.y - scaled(400)}));
  pump();
  release(*form, {grip.x, grip.y - scaled(400)});
  EXPECT_EQ(bar->position(), 0);
  // Two changes: to 90, then back to 0.
  EXPECT_EQ(controller.scrolls, 2) << "each change of the position is announced";
  EXPECT_EQ(std::count(controller.events.begin(), controller.events.end(), "action "), 0)
      << "the parts' clicks stay in the bar";
  // Back at position 0, the thumb starts right after the min arrow, which is scaled(10) long.
  EXPECT_EQ(bar->part(ScrollPart::thumb).rect().top, bar->rect().top + scaled(10));
}

TEST_F(ScrollBarForm, TheSkinMayNotSetTheRange) {
  // Building a bar whose skin entry sets the range is refused with one "Unsupported" message box
  // naming the Min property; the test only reads the boxes, which the fixture records.
  ControlScrollBar bad(*form, u"ScrollBad");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Unsupported");
  EXPECT_NE(boxes[0].text.find(u"Count Property {Min}"), WString::npos);
}

}  // namespace
}  // namespace cadenzo::testing_forms
