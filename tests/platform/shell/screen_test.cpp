// The device screen: composition, paint order, input routing, activation, rotation.
#include <gtest/gtest.h>

#include <thread>

#include "platform/gfx/window_surface.h"
#include "platform/shell/desktop_keys.h"
#include "platform/shell/done_button.h"
#include "platform/shell/shell_fixture.h"
#include "platform/window/focus.h"
#include "platform/window/virtual_keys.h"

namespace cadenzo::platform::testing_shell {
namespace {

constexpr Color red = rgb(220, 0, 0), blue = rgb(0, 0, 220);

class ScreenTest : public ShellTest {};

TEST_F(ScreenTest, WindowsAreStackedUnderTheBars) {
  const Rect work = work_area();
  // Two windows over the work area, the second made later. Pixels inside both show which lies on
  // top, and pixels at the screen's top and bottom show the bars drawn over them.
  make_window(work, red, u"Back");
  const WindowHandle front = make_window({40, work.top + 40, 140, work.top + 140}, blue, u"Front");
  pump();
  const Bitmap& s = screen();
  EXPECT_EQ(s.pixel(20, work.top + 20), red);
  EXPECT_EQ(s.pixel(60, work.top + 60), blue) << "the later window lies on top";
  EXPECT_EQ(s.pixel(2, 2), shell->theme().nav_background) << "the navigation bar";
  EXPECT_EQ(s.pixel(2, s.height() - 2), shell->theme().bar_background) << "the menu bar";
  EXPECT_EQ(active_window(), front) << "a new visible window becomes the active one";
  // The caption of the active window is written in the navigation bar.
  int caption_ink = 0;
  // Counts navigation-text pixels in the left half of the top bar; more than 20 shows the caption
  // Front was written there.
  for (int x = 0; x < s.width() / 2; ++x) {
    for (int y = 0; y < shell->top_bar().bottom; ++y) caption_ink += s.pixel(x, y) == shell->theme().nav_text;
  }
  EXPECT_GT(caption_ink, 20);
}

TEST_F(ScreenTest, PaintArrivesAfterPostedMessagesAndInput) {
  const WindowHandle w = make_window(work_area(), red);
  pump();
  // Only what follows is recorded: an invalidation, a posted message and a queued tap.
  journal.clear();
  invalidate_window(w);
  post_message(w, msg::user + 1, 0, 0);
  display->inject_tap({10, work_area().top + 10});
  pump();
  std::vector<std::uint32_t> order;
  for (const auto& s : journal) order.push_back(s.id);
  // Posted messages come first, then stylus input, and paint last, even though the window was
  // invalidated before either.
  const std::vector<std::uint32_t> expected = {msg::user + 1, msg::left_button_down, msg::left_button_up, msg::paint,
                                               msg::erase_background};
  EXPECT_EQ(order, expected);
}

TEST_F(ScreenTest, TheStylusReachesTheWindowUnderItInClientCoordinates) {
  const Rect work = work_area();
  const WindowHandle back = make_window(work, red);
  const WindowHandle front = make_window({40, work.top + 40, 140, work.top + 140}, blue);
  set_foreground_window(back);  // front stays on top in the stack only if raised; raise it again
  set_foreground_window(front);
  pump();
  journal.clear();
  // front's client area starts at (40, work.top + 40), so the press arrives as (10, 5) and the
  // move as (12, 7).
  display->inject_pointer(PointerAction::down, {50, work.top + 45});
  display->inject_pointer(PointerAction::move, {52, work.top + 47});
  display->inject_pointer(PointerAction::up, {52, work.top + 47});
  pump();
  ASSERT_EQ(received(front, msg::left_button_down).size(), 1u);
  EXPECT_EQ(received(front, msg::left_button_down)[0].lparam, make_lparam(10, 5));
  EXPECT_EQ(received(front, msg::left_button_down)[0].wparam, 1u) << "the stylus is down";
  EXPECT_EQ(received(front, msg::mouse_move)[0].lparam, make_lparam(12, 7));
  EXPECT_EQ(received(front, msg::left_button_up).size(), 1u);
  EXPECT_TRUE(received(back, msg::left_button_down).empty());

  // With the capture, the back window gets the stylus wherever it is.
  set_capture(back);
  journal.clear();
  // With back capturing, the tap over front goes to back, whose client origin is (0, work.top), so
  // it reads (50, 45).
  display->inject_tap({50, work.top + 45});
  pump();
  EXPECT_TRUE(received(front, msg::left_button_down).empty());
  ASSERT_EQ(received(back, msg::left_button_down).size(), 1u);
  EXPECT_EQ(received(back, msg::left_button_down)[0].lparam, make_lparam(50, 45));
  // Releasing capture lets the next tap be routed by position again.
  release_capture();

  // A tap on the back window brings it forward and activates it.
  display->inject_tap({200, work.top + 200});
  pump();
  EXPECT_EQ(active_window(), back);
  EXPECT_EQ(top_level_windows().front(), back);
}

TEST_F(ScreenTest, DisabledWindowsIgnoreTheStylus) {
  const WindowHandle w = make_window(work_area(), red);
  pump();
  // The window is disabled only after it is shown; a tap over it then yields neither button
  // message.
  enable_window(w, false);
  journal.clear();
  display->inject_tap({30, work_area().top + 30});
  pump();
  EXPECT_TRUE(received(w, msg::left_button_down).empty());
  EXPECT_TRUE(received(w, msg::left_button_up).empty());
}

TEST_F(ScreenTest, TwoQuickTapsInOnePlaceMakeADoubleClick) {
  const WindowHandle w = make_window(work_area(), red);
  pump();
  journal.clear();
  const Point p{30, work_area().top + 30};
  // The second tap, one pixel away, still counts as the same place and becomes a double-click. The
  // third press follows a finished double-click and is a plain press, so there are two downs and
  // one double-click.
  display->inject_tap(p);
  display->inject_tap({p.x + 1, p.y + 1});
  display->inject_tap(p);
  pump();
  EXPECT_EQ(received(w, msg::left_button_down).size(), 2u) << "the third press starts afresh";
  EXPECT_EQ(received(w, msg::left_button_double_click).size(), 1u);
}

TEST_F(ScreenTest, KeysAndCharactersGoToTheFocusWindow) {
  const WindowHandle a = make_window(work_area(), red);
  const WindowHandle b = make_window({0, work_area().top, 50, work_area().top + 50}, blue);
  pump();
  // b lies on top over the work area's top-left corner, yet keys and characters follow the focus
  // set on a.
  set_focus(a);
  journal.clear();
  display->inject_key(vk::left, true);
  display->inject_key(vk::left, false);
  display->inject_text(u"x");
  pump();
  ASSERT_EQ(received(a, msg::key_down).size(), 1u);
  EXPECT_EQ(received(a, msg::key_down)[0].wparam, vk::left);
  EXPECT_EQ(received(a, msg::key_up).size(), 1u);
  ASSERT_EQ(received(a, msg::character).size(), 1u);
  EXPECT_EQ(received(a, msg::character)[0].wparam, static_cast<WParam>(u'x'));
  EXPECT_TRUE(received(b, msg::key_down).empty());
}

TEST_F(ScreenTest, TheOkButtonSendsTheOkCommandToItsWindow) {
  const WindowHandle w = make_window(work_area(), red);
  pump();
  // The navigation bar has no OK button until the window asks for one, and loses it again when the
  // window hides it.
  EXPECT_TRUE(shell->navigation_bar_layout().ok_button.empty());
  ASSERT_TRUE(set_done_button(w, done_button::show));
  const Rect ok = shell->navigation_bar_layout().ok_button;
  ASSERT_FALSE(ok.empty());
  const Bitmap& s = screen();
  EXPECT_EQ(s.pixel(ok.left, ok.top + ok.height() / 2), shell->theme().nav_text) << "its frame";
  journal.clear();
  // A tap at the button's centre becomes one command carrying command_id::ok.
  display->inject_tap({ok.left + ok.width() / 2, ok.top + ok.height() / 2});
  pump();
  ASSERT_EQ(received(w, msg::command).size(), 1u);
  EXPECT_EQ(received(w, msg::command)[0].wparam, command_id::ok);
  // A press that slides off the button is no tap.
  journal.clear();
  display->inject_pointer(PointerAction::down, {ok.left + 2, ok.top + 2});
  display->inject_pointer(PointerAction::up, {2, 2});
  pump();
  EXPECT_TRUE(received(w, msg::command).empty());
  set_done_button(w, done_button::hide);
  EXPECT_TRUE(shell->navigation_bar_layout().ok_button.empty());
}

TEST_F(ScreenTest, HidingTheActiveWindowActivatesTheNext) {
  const WindowHandle a = make_window(work_area(), red);
  const WindowHandle b = make_window(work_area(), blue);
  pump();
  EXPECT_EQ(active_window(), b);
  // Hiding the active window b hands activation to a at once, without pumping, and a is sent an
  // activate message.
  show_window(b, false);
  EXPECT_EQ(active_window(), a);
  EXPECT_FALSE(received(a, msg::activate).empty());
}

TEST_F(ScreenTest, AnotherThreadBringingAWindowForwardActivatesItOnTheUiThread) {
  const WindowHandle a = make_window(work_area(), red);
  const WindowHandle b = make_window(work_area(), blue);
  pump();
  ASSERT_EQ(active_window(), b);
  journal.clear();
  // set_foreground_window from another thread leaves the active window unchanged at first. The
  // change is made on the UI thread at the next pump, where a gets activate with wparam 1 and its
  // red comes to the front.
  std::thread([a] { set_foreground_window(a); }).join();  // as a second copy of the program does
  EXPECT_EQ(active_window(), b) << "not from the other thread itself";
  pump();
  EXPECT_EQ(active_window(), a);
  ASSERT_FALSE(received(a, msg::activate).empty());
  EXPECT_EQ(received(a, msg::activate)[0].wparam, 1u);
  EXPECT_EQ(screen().pixel(10, work_area().top + 10), red);
}

TEST_F(ScreenTest, RotationTurnsTheScreenAndTellsTheWindows) {
  const WindowHandle w = make_window(work_area(), red);
  pump();
  journal.clear();
  // The rotation key turns the profile to orientation 1 and the screen to 640 by 480. The window
  // gets one setting_change and never sees the key.
  display->inject_key(rotate_key, true);
  display->inject_key(rotate_key, false);
  pump();
  EXPECT_EQ(device_profile().orientation, 1);
  EXPECT_EQ(screen().size(), (Size{640, 480}));
  ASSERT_EQ(received(w, msg::setting_change).size(), 1u);
  EXPECT_EQ(received(w, msg::setting_change)[0].wparam, 0x3002u);
  EXPECT_TRUE(received(w, msg::key_down).empty()) << "the rotation key is the shell's";

  // The orientation call of the program sees and sets the same.
  auto& call = system_functions().change_display_settings;
  ASSERT_TRUE(call);
  struct Case {
    std::uint32_t size, fields, orientation, flags;
    std::int32_t result;
    std::uint32_t orientation_after;
  } cases[] = {
      {192, display_fields::orientation, 0, display_request::test, display_result::successful, 1},
      {192, display_fields::query_orientation, 0, display_request::test, display_result::successful, 7},
      {191, display_fields::orientation, 0, display_request::test, display_result::bad_param, 0},
      {192, display_fields::orientation, 4, display_request::set, display_result::successful, 4},
      {192, display_fields::orientation, 3, display_request::set, display_result::bad_param, 3},
      {192, 0, 0, display_request::set, display_result::failed, 0},
  };
  // The cases share state and run in order. A test with the orientation field reports the current
  // 1, and size 191 is a bad parameter. Setting code 4 succeeds and leaves the device at
  // orientation 3. Setting code 3 is refused and the field keeps its 3. A call with no fields
  // fails.
  for (const auto& c : cases) {
    DisplaySettings settings{c.size, c.fields, c.orientation};
    EXPECT_EQ(call(settings, c.flags), c.result) << c.fields << " " << c.orientation;
    EXPECT_EQ(settings.orientation, c.orientation_after);
  }
  EXPECT_EQ(device_profile().orientation, 3) << "code 4 is 270 degrees";
  EXPECT_EQ(screen().size(), (Size{640, 480}));
  // Turns the screen back to orientation 0.
  shell->rotate(0);
}

TEST_F(ScreenTest, ACopyOfTheOrientationCallOutlivesItsShell) {
  // The program's adapter copies the table once per process; the copy must reach
  // whichever shell is current, and none after the last is gone.
  const ChangeDisplaySettingsFunction copy = system_functions().change_display_settings;
  ASSERT_TRUE(copy);
  // With the shell detached and destroyed, the copied call has no shell to reach and fails. Once a
  // new shell is attached, the same copy succeeds.
  display->attach(nullptr);
  shell.reset();
  DisplaySettings settings{192, display_fields::orientation, 0};
  EXPECT_EQ(copy(settings, display_request::test), display_result::failed);
  shell = std::make_unique<DeviceShell>(*display);
  display->attach(shell.get());
  EXPECT_EQ(copy(settings, display_request::test), display_result::successful);
}

TEST(DesktopKeysTest, TheShellKeepsSomeKeysPerDevice) {
  const auto pocket = default_profile(DeviceKind::pocket_pc);
  const auto soft = default_profile(DeviceKind::pocket_pc_soft_keys);
  const auto phone = default_profile(DeviceKind::smartphone);
  struct Case {
    const DeviceProfile& profile;
    std::uint32_t key;
    KeyRole role;
  } cases[] = {
      {pocket, vk::f1, KeyRole::device_key},      {soft, vk::f1, KeyRole::soft_left},
      {soft, vk::f1 + 1, KeyRole::soft_right},    {phone, vk::f1, KeyRole::soft_left},
      {soft, vk::escape, KeyRole::device_key},    {phone, vk::escape, KeyRole::back},
      {pocket, rotate_key, KeyRole::rotate},      {phone, vk::f3, KeyRole::device_key},
      {phone, vk::letter_a, KeyRole::device_key},
  };
  // One key plays different roles per device kind: F1 is a device key on pocket_pc but the left
  // soft key with soft keys and on the smartphone, and Escape is Back only on the smartphone.
  for (const auto& c : cases) EXPECT_EQ(desktop_key_role(c.key, c.profile), c.role) << c.key;
}

}  // namespace
}  // namespace cadenzo::platform::testing_shell
