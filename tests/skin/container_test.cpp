// The container rules forms and panels share: z-order, hit order, focus order,
// pointer routing, window timers and the check of properties the skin must not set.
#include <algorithm>

#include "platform/window/message_queue.h"
#include "skin/form_fixture.h"

namespace cadenzo::testing_forms {
namespace {

using platform::Point;

// Builds bare forms from the shared test skin and adds code-only controls with explicit
// rectangles, so each test holds only the controls it needs.
class Container : public FormTest {
 protected:
  // A form of the test skin with nothing but what a test adds.
  std::unique_ptr<Form> make_form(WStringView name = u"frmChild") {
    return std::make_unique<Form>(nullptr, skin.get(), name, &controller);
  }
  // A z of 0 leaves the default z-order; only a nonzero value calls set_z_order.
  RecordingControl& code_control(Form& form, WStringView name, platform::Rect rect, int z = 0) {
    auto& control = form.make<RecordingControl>(name, ControlMode::code_only);
    control.set_rect({rect.left, rect.top}, {rect.width(), rect.height()});
    if (z) control.set_z_order(z);
    return control;
  }
  RecordingController controller;
};

TEST_F(Container, EqualZOrdersKeepTheirOrderOfAdditionAndTheLaterIsHitFirst) {
  auto form = make_form();
  auto& first = code_control(*form, u"first", {0, 0, 50, 50});
  auto& second = code_control(*form, u"second", {0, 0, 50, 50});
  auto& low = code_control(*form, u"low", {0, 0, 50, 50}, -1);
  // low, with z -1, sorts before the others; first and second have equal z and keep the order they
  // were added in.
  EXPECT_EQ(form->controls(), (std::vector<Control*>{&low, &first, &second}));
  // Both controls cover the point, and the one later in the list, second, is hit.
  EXPECT_EQ(form->control_at({10, 10}), &second);

  first.set_z_order(5);
  // Raising first to 5 moves it to the end of the list, which also makes it the control that is
  // hit.
  EXPECT_EQ(form->controls(), (std::vector<Control*>{&low, &second, &first}));
  EXPECT_EQ(form->control_at({10, 10}), &first);
  first.set_visible(false);
  EXPECT_EQ(form->control_at({10, 10}), &second) << "hidden controls are not hit";
  // No control reaches x 60.
  EXPECT_EQ(form->control_at({60, 10}), nullptr);
}

TEST_F(Container, FocusMovesByTabOrderAndReportsAWrap) {
  auto form = make_form();
  auto& two = code_control(*form, u"two", {0, 0, 10, 10});
  auto& one = code_control(*form, u"one", {0, 20, 10, 10});
  auto& three = code_control(*form, u"three", {0, 40, 10, 10});
  auto& skipped = code_control(*form, u"skipped", {0, 60, 10, 10});
  skipped.set_wants_focus(false);
  // Tab orders come from the skin for form controls; code-only ones share 0, so a
  // skin form gives them: btnOne 2, btnTwo 1.
  auto skinned = std::make_unique<Form>(nullptr, skin.get(), u"frmButtons", &controller);
  auto& tab2 = skinned->make<RecordingControl>(u"btnOne");
  auto& tab1 = skinned->make<RecordingControl>(u"btnTwo");
  EXPECT_EQ(tab2.tab_order(), 2);
  EXPECT_EQ(tab1.tab_order(), 1);

  struct Step {
    Control* focused;
    bool forward;
    Control* expected;
    bool result;
  } steps[] = {
      {nullptr, true, &two, true},  // no focus: the first (equal tab orders keep list order)
      {&two, true, &one, true},       {&three, true, &two, false},   // the last wraps to the first
      {&two, false, &three, false},                                  // the first wraps to the last
      {nullptr, false, &three, true}, {&skipped, true, &two, true},  // a control that does not want it counts as absent
  };
  // Each step sets the focus, moves it once, and checks the new focus and the result, which is
  // false when the move wrapped around.
  for (const auto& step : steps) {
    form->set_focus(step.focused);
    EXPECT_EQ(form->move_focus(step.forward), step.result);
    EXPECT_EQ(form->focused(), step.expected);
  }
  skinned->set_focus(&tab2);
  EXPECT_FALSE(skinned->move_focus(true)) << "tab order 1 comes before 2: from 2 forward is a wrap";
  EXPECT_EQ(skinned->focused(), &tab1);
  EXPECT_TRUE(skinned->move_focus(true));
  EXPECT_EQ(skinned->focused(), &tab2);

  // With one disabled and two and three hidden, only skipped remains, and it does not want the
  // focus.
  one.set_enabled(false);
  two.set_visible(false);
  three.set_visible(false);
  form->set_focus(&three);
  EXPECT_FALSE(form->move_focus(true)) << "nothing left to focus";
  // A move that finds nothing leaves no control focused.
  EXPECT_EQ(form->focused(), nullptr);
}

TEST_F(Container, AHiddenOrDisabledFocusedControlPassesTheFocusOn) {
  auto form = make_form();
  form->set_active(true);
  auto& a = code_control(*form, u"a", {0, 0, 10, 10});
  auto& b = code_control(*form, u"b", {0, 20, 10, 10});
  form->set_focus(&a);
  EXPECT_TRUE(a.has_focus());
  // Hiding the focused control passes the focus to the next candidate, b.
  a.set_visible(false);
  EXPECT_EQ(form->focused(), &b);
  b.set_enabled(false);
  // With a hidden and b disabled, no candidate remains, so the focus becomes empty.
  EXPECT_EQ(form->focused(), nullptr);
  a.set_visible(true);
  EXPECT_EQ(form->focused(), &a) << "a control that shows up takes the free focus";
}

TEST_F(Container, ADisabledControlTakesNoPointerAndClearsTheHover) {
  auto form = make_form();
  auto& behind = code_control(*form, u"behind", {0, 0, 50, 50});
  auto& front = code_control(*form, u"front", {0, 0, 50, 50});
  // front was added last, so it is hovered rather than behind.
  form->on_pointer_move({5, 5});
  EXPECT_EQ(form->hovered(), &front);
  front.set_enabled(false);
  form->on_pointer_move({6, 6});
  // Disabling front clears the hover, and behind does not take its place even though it covers the
  // point.
  EXPECT_EQ(form->hovered(), nullptr);
  form->on_left_down({6, 6}, false);
  form->on_left_up({6, 6}, false);
  // front saw the enter and the leave caused by disabling it, but no down or up.
  EXPECT_EQ(front.events, (std::vector<std::string>{"enter", "leave"}));
  EXPECT_TRUE(behind.events.empty()) << "the control behind gets nothing either";
  EXPECT_EQ(form->captured(), nullptr);
}

TEST_F(Container, ThePressedControlKeepsThePointerUntilRelease) {
  auto form = make_form();
  auto& a = code_control(*form, u"a", {0, 0, 50, 50});
  auto& b = code_control(*form, u"b", {60, 0, 50, 50});
  form->set_active(true);
  // The press captures a and, because the form is active, also focuses it.
  form->on_left_down({5, 5}, false);
  EXPECT_EQ(form->captured(), &a);
  EXPECT_EQ(form->focused(), &a) << "a control that wants the focus gets it with the press";
  form->on_pointer_move({70, 5});
  EXPECT_EQ(form->hovered(), &a) << "captured: the hover stays";
  form->on_left_up({70, 5}, false);
  EXPECT_EQ(form->captured(), nullptr);
  // a also gets the up although the pointer is over b by then, and b gets no enter.
  EXPECT_EQ(a.events, (std::vector<std::string>{"enter", "down", "up"}));
  EXPECT_TRUE(b.events.empty());
}

TEST_F(Container, WindowTimersTakeNewIdentifiersAndReachOnlyTheirControl) {
  auto form = make_form();
  auto& a = code_control(*form, u"a", {0, 0, 10, 10});
  auto& b = code_control(*form, u"b", {0, 0, 10, 10});
  // Identifiers come from a counter shared by the form's controls, so each start takes the next
  // value.
  a.start_window_timer(0.01);
  const WindowTimerId first = a.timer_id();
  b.start_window_timer(0.01);
  EXPECT_EQ(b.timer_id(), first + 1);
  a.start_window_timer(0.02);
  EXPECT_EQ(a.timer_id(), first + 2) << "a restart takes a new identifier";
  b.stop_window_timer();
  // A stopped timer's identifier becomes 0.
  EXPECT_EQ(b.timer_id(), 0u);
  platform::Message m;
  while (a.events.empty() && platform::get_message(m)) platform::dispatch_message(m);
  // Only a's current timer reaches a control; b's timer was stopped before it could fire.
  EXPECT_EQ(a.events, (std::vector<std::string>{"tick"}));
  EXPECT_TRUE(b.events.empty());
  form->on_window_timer(first);  // the old identifier is no one's now
  // Delivering the replaced identifier reaches no control.
  EXPECT_EQ(a.events.size(), 1u);
}

TEST_F(Container, APropertyTheSkinMustNotSetShowsOneUnsupportedBox) {
  Form form(nullptr, skin.get(), u"frmUnsupported", nullptr);
  auto& control = form.make<RecordingControl>(u"btnVisible");
  // frmUnsupported sets Visible on btnVisible, which the skin may not set, so making the control
  // shows one box naming the form, the control and the property.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Unsupported");
  EXPECT_EQ(boxes[0].text, u"Form {frmUnsupported}\nControl {btnVisible}\nCount Property {Visible}\n");
  EXPECT_TRUE(control.is_visible()) << "the control keeps its own default";
  control.load_properties();
  EXPECT_EQ(boxes.size(), 2u) << "once per read";
}

}  // namespace
}  // namespace cadenzo::testing_forms
