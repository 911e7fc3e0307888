// Tap-and-hold, the clipboard, the input panel and leaving for the shell's screen.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/shell/clipboard.h"
#include "platform/shell/shell_fixture.h"
#include "platform/shell/shell_services.h"
#include "platform/system/clock.h"

namespace cadenzo::platform::testing_shell {
namespace {

class ServicesTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    window = make_window(work_area(), rgb(200, 200, 200));
    pump();
    journal.clear();
  }
  // Turns a point given against the work area's top-left into screen coordinates;
  // recognize_tap_and_hold is passed the same point in the window's client coordinates.
  Point at(int x, int y) const { return {x, work_area().top + y}; }
  WindowHandle window;
};

TEST_F(ServicesTest, HoldingTheStylusStillIsATapAndHold) {
  display->inject_pointer(PointerAction::down, at(50, 50));
  display->inject_pointer(PointerAction::move, at(51, 51));
  pump();  // the press reaches the window; it then asks the shell
  std::optional<Bitmap> during;
  // (Not later(): the program does not rest while it waits out a hold.)
  helpers.emplace_back([&] {
    // Captures the screen three quarters into the hold, while recognize_tap_and_hold still blocks
    // the test thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(tap_and_hold_ms * 3 / 4));
    during = display->capture(2000);
  });
  const std::uint32_t start = tick_count();
  EXPECT_TRUE(recognize_tap_and_hold(window, {50, 50}));
  // A hold is recognised only after about tap_and_hold_ms, with 20 ms of slack.
  EXPECT_GE(tick_count() - start, tap_and_hold_ms - 20);
  for (auto& helper : helpers) helper.join();
  helpers.clear();
  ASSERT_TRUE(during);
  // A ring of red dots around the stylus grows while it is held.
  int red = 0;
  const Point p = at(50, 50);
  // Counts red pixels in a 60 by 60 square centred on the stylus.
  for (int y = p.y - 30; y < p.y + 30; ++y) {
    for (int x = p.x - 30; x < p.x + 30; ++x) red += during->pixel(x, y) == rgb(220, 0, 0);
  }
  EXPECT_GT(red, 20);
  EXPECT_EQ(during->pixel(p.x, p.y), rgb(200, 200, 200)) << "the centre stays clear";
}

TEST_F(ServicesTest, LiftingOrMovingAwayEndsTheHoldAndKeepsTheMessages) {
  display->inject_pointer(PointerAction::down, at(50, 50));
  display->inject_pointer(PointerAction::up, at(50, 50));
  Message m;
  // The down is taken out, so the up already queued behind it ends the hold, and the check leaves
  // the up in the queue.
  ASSERT_TRUE(peek_message(m, {window, msg::left_button_down, msg::left_button_down}, true));
  EXPECT_FALSE(recognize_tap_and_hold(window, {50, 50}));
  EXPECT_TRUE(peek_message(m, {window, msg::left_button_up, msg::left_button_up}, false)) << "still queued";
  pump();

  display->inject_pointer(PointerAction::down, at(150, 150));  // away from the tap: no double-click
  display->inject_pointer(PointerAction::move, at(190, 190));
  // A move of 40 pixels each way also ends the hold, and the move stays queued.
  ASSERT_TRUE(peek_message(m, {window, msg::left_button_down, msg::left_button_down}, true));
  EXPECT_FALSE(recognize_tap_and_hold(window, {150, 150}));
  EXPECT_TRUE(peek_message(m, {window, msg::mouse_move, msg::mouse_move}, false));
}

TEST(ClipboardTest, TextIsUtf16WithItsTerminator) {
  set_clipboard_text(u"h\u00e9");
  const auto bytes = clipboard_data(clipboard_format::unicode_text);
  ASSERT_TRUE(bytes);
  // UTF-16 little-endian: h, then E9 00 for U+00E9, then a two-byte zero terminator.
  EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{'h', 0, 0xE9, 0, 0, 0}));
  EXPECT_EQ(clipboard_text(), u"h\u00e9");
  empty_clipboard();
  EXPECT_FALSE(clipboard_text());
  set_clipboard_data(clipboard_format::unicode_text, {'o', 0, 'k', 0});
  EXPECT_EQ(clipboard_text(), u"ok") << "a missing terminator is tolerated";
}

TEST_F(ServicesTest, TheInputPanelPreferenceIsRecordedButNoPanelShows) {
  EXPECT_FALSE(input_panel_preference(window));
  // up is stored and read back, and 7 is refused. No panel is shown, so the visible desktop is the
  // whole work area.
  EXPECT_TRUE(set_input_panel_preference(window, input_panel::up));
  EXPECT_EQ(input_panel_preference(window), input_panel::up);
  EXPECT_FALSE(set_input_panel_preference(window, 7));
  const auto info = input_panel_info();
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->shown);
  EXPECT_EQ(info->visible_desktop, work_area());
}

}  // namespace
}  // namespace cadenzo::platform::testing_shell
