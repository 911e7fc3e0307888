// Check boxes (toggling, looks and texts, the Smartphone's menu item) and the track
// and progress bars (positions from points, drawing by orientation).
#include "controls/control_check_box.h"
#include "controls/control_track.h"
#include "controls/install_controls.h"
#include "skin/form_fixture.h"
#include "skin/form_impl.h"

namespace cadenzo::testing_forms {
namespace {

using platform::Point;

// Each test opens one form on the fixture's skin, with a controller that records the notifications
// and requested positions the controls send.
class Controls : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    install_controls();
  }
  void TearDown() override {
    // The form is built on the fixture's skin, so it is destroyed before the base teardown runs.
    form.reset();
    FormTest::TearDown();
  }
  // Opening replaces any earlier form, so references into it last only until the next open or
  // teardown.
  Form& open(WStringView name) {
    form = std::make_unique<Form>(nullptr, skin.get(), name, &controller);
    return *form;
  }
  RecordingController controller;
  std::unique_ptr<Form> form;
};

TEST_F(Controls, ClickingACheckBoxTogglesItsLooksAndTextThenActs) {
  auto& box = open(u"frmChecks").make<ControlCheckBox>(u"chkPlay");
  EXPECT_FALSE(box.is_checked());
  EXPECT_EQ(box.shown_text(), u"Play");
  // A click toggles the box, swaps to the checked text, takes the checked look, and sends a
  // selection notice followed by an action notice.
  box.click_at_centre();
  EXPECT_TRUE(box.is_checked());
  EXPECT_EQ(box.shown_text(), u"Stop");
  // The checked look's picture starts scaled(16) to the right of the unchecked one.
  EXPECT_EQ(box.looks().normal.picture.corners().origin, (Point{scaled(16), 0})) << "the checked looks";
  EXPECT_EQ(controller.events, (std::vector<std::string>{"selection chkPlay", "action chkPlay"}));
  controller.events.clear();
  // Setting the current value again sends nothing, while a real change through code sends only the
  // selection notice and no action.
  box.set_checked(true);
  EXPECT_TRUE(controller.events.empty()) << "the same value changes nothing";
  box.set_checked(false);
  EXPECT_EQ(box.shown_text(), u"Play");
  EXPECT_EQ(controller.events, (std::vector<std::string>{"selection chkPlay"}));
}

TEST_F(Controls, ACheckBoxWithoutCheckedTextKeepsItsText) {
  auto& box = open(u"frmChecks").make<ControlCheckBox>(u"chkSame");
  // chkSame starts checked and has no checked text, so the click that unchecks it leaves "Same"
  // shown.
  EXPECT_TRUE(box.is_checked()) << "Checked = 1 in the skin";
  box.click_at_centre();
  EXPECT_EQ(box.shown_text(), u"Same");
  // This sets the checked state's text while the box is unchecked, so nothing shown changes until
  // the box is checked again.
  box.set_state_text(u"On", true);
  EXPECT_EQ(box.shown_text(), u"Same");
  box.set_checked(true);
  EXPECT_EQ(box.shown_text(), u"On");
}

TEST_F(Controls, OnASmartphoneACheckBoxIsAlsoAMenuItemWithItsCheckMark) {
  Form& f = open(u"frmChecks");
  auto& box = f.make<ControlCheckBox>(u"chkPlay");
  auto& no_menu = f.make<ControlCheckBox>(u"chkNoMenu");
  EXPECT_TRUE(box.behaviour().shown());
  EXPECT_TRUE(no_menu.behaviour().shown());
  // On a Smartphone a check box takes no focus and is reached through the menu instead.
  EXPECT_EQ(box.wants_focus(), !is_smartphone_device());
  if (!is_smartphone_device()) {
    EXPECT_TRUE(f.menu_providers().empty());
    return;
  }
  // Only chkPlay provides a menu item, because chkNoMenu is left out of the menu.
  ASSERT_EQ(f.menu_providers().size(), 1u) << "BUTTON_NO_MENU stays out of the menu";
  box.set_checked(true);
  MenuItem item;
  // describe fills the item from the box's current state, so the check mark follows the
  // set_checked call above.
  f.menu_providers()[0]->describe(item);
  EXPECT_EQ(item.id, u"chkPlay");
  EXPECT_TRUE(item.checked);
}

TEST_F(Controls, ABarAsksForThePositionUnderThePointer) {
  Form& f = open(u"frmBars");
  auto& bar = f.make<ControlProgress>(u"pbLeft");
  auto& reverse = f.make<ControlProgress>(u"pbRight");
  const int x = bar.Control::position().x, y = bar.Control::position().y;
  const int w = bar.size().width, t = bar.thumb_size();
  // The expected values fit (px − x − t/2) / (w − t), clamped to 0..1. For the centre this gives
  // (w/2 − t/2)/(w − t) = 0.5. Half a thumb in from the left gives 0, and the reverse bar pbRight
  // measures from its right end instead.
  struct Case {
    ControlProgress* bar;
    Point point;
    double expected;
  } cases[] = {
      {&bar, {x + w / 2, y}, 0.5},
      {&bar, {x - 10, y}, 0.0},
      {&bar, {x + w + 10, y}, 1.0},
      {&bar, {x + t / 2, y}, 0.0},
      {&reverse, {reverse.Control::position().x + reverse.size().width - reverse.thumb_size() / 2, y}, 0.0},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.bar->position_at(c.point), c.expected) << c.point.x;

  // A press at the centre asks for 0.5 and a drag past the end asks for 1.0. The move after the
  // release and the double press (true flag) ask for nothing. The bar only asks the controller and
  // never moves itself.
  bar.on_left_down({x + w / 2, y}, false);
  bar.on_pointer_move({x + w + 10, y});
  bar.on_left_up({x + w + 10, y}, false);
  bar.on_pointer_move({x, y});
  bar.on_left_down({x, y}, true);
  EXPECT_EQ(controller.positions, (std::vector<double>{0.5, 1.0}))
      << "moves after the release and double presses ask nothing";
  EXPECT_DOUBLE_EQ(bar.position(), 0) << "the bar does not move itself";

  auto& down = f.make<ControlProgress>(u"pbDown");
  // With the bar's length cut down to its thumb, the thumb has no room to travel, and any point
  // gives 0.
  down.set_rect(down.Control::position(), {down.size().width, down.thumb_size()});
  EXPECT_EQ(down.position_at({down.Control::position().x, down.Control::position().y + 50}), 0.0)
      << "a bar no longer than its thumb";
}

TEST_F(Controls, SettingThePositionClampsAndNotifiesOnlyChanges) {
  auto& bar = open(u"frmBars").make<ControlProgress>(u"pbLeft");
  // 1.5 is clamped to 1.0. The pump flushes that change's repaint, so the dirty region can show
  // whether the second call dirties anything.
  bar.set_position(1.5);
  EXPECT_DOUBLE_EQ(bar.position(), 1.0);
  pump();
  bar.set_position(1.0);
  EXPECT_TRUE(form->impl().dirty_region().empty()) << "no repaint for the same position";
  // Only the clamped change is notified; setting the same position again sends no state notice.
  EXPECT_EQ(controller.events, (std::vector<std::string>{"state pbLeft"}));
}

TEST_F(Controls, ARightToLeftBarFillsFromItsThumbToTheRight) {
  auto& bar = open(u"frmBars").make<ControlProgress>(u"pbRight");
  bar.set_position(0.25);
  const int x = bar.Control::position().x, y = bar.Control::position().y, w = bar.size().width;
  const int t = bar.thumb_size();
  // A right-to-left bar at 0.25 puts its thumb 0.75 of the free span (w − t) from the left. At
  // scale 1 that is 150 pixels, so the span is 200.
  const int thumb_left = x + static_cast<int>((w - t) * 0.75);
  EXPECT_EQ(bar.thumb_rect().left, thumb_left);
  if (skin->scale() == 1) {
    EXPECT_EQ(thumb_left, x + 150);
  }
  constexpr platform::Color empty = platform::rgb(0x20, 0x20, 0x20), filled = platform::rgb(0, 0xC0, 0),
                            thumb = platform::rgb(0xFF, 0xFF, 0xFF);
  // Left of the thumb is the empty colour and right of it the filled one, because the fill grows
  // from the right end.
  EXPECT_EQ(pixel(*form, {x + 2, y + 2}), empty);
  EXPECT_EQ(pixel(*form, {thumb_left + 2, y + 2}), thumb);
  EXPECT_EQ(pixel(*form, {x + w - 2, y + 2}), filled);
}

}  // namespace
}  // namespace cadenzo::testing_forms
