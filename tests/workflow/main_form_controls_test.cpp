// The main form's own controls: the position bar, the repeating step buttons and the
// fine-tuning panel's keys, on the shipped skin of each device flavour.
#include <algorithm>
#include <chrono>
#include <thread>

#include "controls/control_panel.h"
#include "workflow/main_form/fine_tuning_panel.h"
#include "workflow/main_form/position_bar.h"
#include "workflow/support/shipped_forms.h"

namespace cadenzo::testing_forms {
namespace {

using namespace std::chrono_literals;

// Builds the main form from the shipped skin over a recording controller, and gives each test a
// message pump with a deadline and a count of the clicks the controller recorded.
class MainFormControls : public ShippedForms {
 protected:
  void SetUp() override {
    ShippedForms::SetUp();
    // The form keeps the skin's and the controller's addresses; `controller` is declared before
    // `form`, so it is destroyed after the form.
    form = std::make_unique<Form>(nullptr, skin.get(), u"FormMain", &controller);
  }
  void TearDown() override {
    // The form goes first because it was built from the skin that the base fixture's TearDown
    // releases.
    form.reset();
    ShippedForms::TearDown();
  }
  // Pumps messages until `done` holds or the time is up.
  bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 3000ms) {
    // Checks `done` after every pump with a 2 ms pause between rounds; the final check after the
    // loop still counts a condition that came true right at the deadline.
    for (auto start = std::chrono::steady_clock::now(); std::chrono::steady_clock::now() - start < limit;) {
      pump();
      if (done()) return true;
      std::this_thread::sleep_for(2ms);
    }
    return done();
  }
  std::size_t clicks() const {
    // `rfind(prefix, 0) == 0` is a prefix test, so only "action …" events are counted and "state
    // …" events are not.
    return std::count_if(controller.events.begin(), controller.events.end(),
                         [](const std::string& e) { return e.rfind("action", 0) == 0; });
  }
  RecordingController controller;
  std::unique_ptr<Form> form;
};

TEST_F(MainFormControls, ThePositionBarMapsThePenToAFractionOfItsTrack) {
  auto& bar = form->make<PositionBar>(u"pbPosition");
  // If the skin names no BorderMin, the inset falls back to {0, 0} and the track is the whole bar.
  const platform::Point inset = skin->get_point(u"FormMain", u"pbPosition", u"BorderMin", {0, 0});
  // For example, a 200-pixel bar with an inset of 10 gives a 180-pixel track.
  const int track = bar.size().width - 2 * inset.x;  // BorderMax equals BorderMin here
  const int left = bar.position().x + inset.x, y = bar.position().y + bar.size().height / 2;
  // A point left of the track clamps to 0, and the track's right end maps to exactly 1.
  EXPECT_EQ(bar.fraction_at({left - 1, y}), 0.0);
  EXPECT_EQ(bar.fraction_at({left + track, y}), 1.0);
  // Both sides use the integer `track / 4`, so an odd track width still compares equal: with a
  // track of 180, left + 45 gives 45 / 180 = 0.25.
  EXPECT_DOUBLE_EQ(bar.fraction_at({left + track / 4, y}), double(track / 4) / track);

  tap(*form, {left + track / 4, y});
  ASSERT_EQ(controller.positions.size(), 1u);
  EXPECT_DOUBLE_EQ(controller.positions[0], double(track / 4) / track);
  // Disabling the bar must stop it from reporting the second tap.
  bar.set_enabled(false);
  tap(*form, {left + track / 2, y});
  EXPECT_EQ(controller.positions.size(), 1u);  // a bar that takes no taps reports nothing
}

TEST_F(MainFormControls, ThePositionBarShowsTheFragmentApartFromTheRest) {
  auto& bar = form->make<PositionBar>(u"pbPosition");
  // Returns true only when the fractions change, so setting the same pair again returns false.
  EXPECT_TRUE(bar.set_fractions(0.25, 0.75));
  EXPECT_FALSE(bar.set_fractions(0.25, 0.75));
  const platform::Rect before = bar.left_rect(), marked = bar.middle_rect();
  const int track_width = skin->get_int(u"FormMain", u"pbPosition", u"TrackWidth", 0) * skin->scale();
  // The marked part covers half the track between the borders, because 0.75 − 0.25 = 0.5, plus one
  // scaled TrackWidth. With a 200-pixel bar, a 10-pixel inset and a TrackWidth of 4 at scale 1,
  // that is 4 + 90 = 94.
  EXPECT_EQ(marked.width(), track_width + (bar.size().width - 2 * (before.left - bar.position().x)) / 2);
  const int y = before.top + before.height() / 2;
  const auto colour = [&](int x) { return pixel(*form, {x, y}); };
  const platform::Color part_before = colour(before.left + before.width() / 2);
  const platform::Color fragment = colour(marked.left + marked.width() / 2);
  // Samples midway between the fragment's right edge and the bar's right edge.
  const platform::Color rest = colour(bar.rect().right - (bar.rect().right - marked.right) / 2);
  EXPECT_NE(part_before, fragment);
  EXPECT_NE(fragment, rest);
}

TEST_F(MainFormControls, StepButtonsRepeatEveryTenthOfASecondAfterHalfASecond) {
  auto& panel = form->make<FineTuningPanel>(u"Start");
  std::vector<double> intervals;
  std::vector<std::chrono::steady_clock::time_point> times;
  const auto pressed_at = std::chrono::steady_clock::now();
  panel.earlier().set_pressed_by_form(true);
  // Each time the click count passes the number recorded, the button's interval and the time are
  // noted, until three repeats are seen.
  ASSERT_TRUE(pump_until([&] {
    if (clicks() > intervals.size()) {
      intervals.push_back(panel.earlier().current_interval());
      times.push_back(std::chrono::steady_clock::now());
    }
    return intervals.size() >= 3;
  }));
  panel.earlier().set_pressed_by_form(false);
  pump();
  // The first repeat comes about half a second after the press; the 50 ms margin allows for timer
  // slack.
  EXPECT_GE(times[0] - pressed_at, 450ms);
  EXPECT_EQ(intervals, (std::vector<double>{0.1, 0.1, 0.1}));
  // Letting go after repeats: one more click, then the button's own.
  EXPECT_EQ(clicks(), 5u);
}

TEST_F(MainFormControls, TheDefaultRepeatQuickens) {
  auto& button = form->make<RepeatButton>(u"pbPosition");
  std::vector<double> intervals;
  button.set_pressed_by_form(true);
  ASSERT_TRUE(pump_until([&] {
    if (clicks() > intervals.size()) intervals.push_back(button.current_interval());
    return intervals.size() >= 5;
  }));
  button.set_pressed_by_form(false);
  // The interval halves from 0.25 to 0.125 to 0.0625; the next half, 0.03125, would be below 0.05,
  // so it stays at 0.05.
  EXPECT_EQ(intervals, (std::vector<double>{0.25, 0.125, 0.0625, 0.05, 0.05}));
}

TEST_F(MainFormControls, AQuickPressClicksOnce) {
  auto& panel = form->make<FineTuningPanel>(u"Finish");
  tap(*form, centre(panel.later()));
  // A tap gives a state change for the press, another for the release, and a single action.
  EXPECT_EQ(controller.events,
            (std::vector<std::string>{"state btnRightFinish", "state btnRightFinish", "action btnRightFinish"}));
  EXPECT_FALSE(panel.later().is_repeating());
}

TEST_F(MainFormControls, KeysOperateTheFineTuningButtonsWhileThePanelHasTheFocus) {
  form->make<FineTuningPanel>(u"Start");
  // An empty string from run_modal means every line of the script ran.
  EXPECT_EQ(run_modal(*form, "key Left\nkey Right\nkey Enter\n"), "");
  std::vector<std::string> clicks;
  for (const auto& event : controller.events) {
    if (event.rfind("action", 0) == 0) clicks.push_back(event);
  }
  // While the panel has the focus, Left, Right and Enter reach its left, right and confirm buttons
  // in that order.
  EXPECT_EQ(clicks, (std::vector<std::string>{"action btnLeftStart", "action btnRightStart", "action btnConfirm"}));
}

// A Smartphone shows the save panel's buttons as entries of the soft keys' menus:
// only while the panel shows.
TEST_F(MainFormControls, TheButtonsOfAHiddenPanelLeaveTheMenus) {
  // On other devices the buttons are drawn and give no menu entries.
  if (!is_smartphone_device()) GTEST_SKIP() << "the buttons are drawn";
  auto& panel = form->make<ControlPanel>(u"panelSave");
  panel.inner().make<ControlButton>(u"btnExact");
  // The panel holding one button is the single menu provider while it shows.
  ASSERT_EQ(form->menu_providers().size(), 1u);
  panel.set_visible(false);
  EXPECT_TRUE(form->menu_providers().empty());
  panel.set_visible(true);
  EXPECT_EQ(form->menu_providers().size(), 1u);
}

}  // namespace
}  // namespace cadenzo::testing_forms
