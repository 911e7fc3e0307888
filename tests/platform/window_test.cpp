/*
 * Tests the window layer on the test's own thread: class registration with lookup that ignores
 * case, properties and the messages their changes send, replacing a procedure, the order of
 * destruction, the enumeration of top-level windows and the tick counter across its wrap. Every
 * test window is of the Journal class, whose procedure appends each window and message id to a
 * shared journal before default handling. Tests clear the journal, act, then read it back filtered
 * by window with ids_for.
 */
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/system/clock.h"
#include "platform/window/message_queue.h"

namespace cadenzo::platform {
namespace {

// SetUp clears it, so one test's messages never reach the next.
std::vector<std::pair<WindowHandle, std::uint32_t>> journal;

MessageResult journaling_procedure(WindowHandle w, std::uint32_t id, WParam wp, LParam lp) {
  journal.emplace_back(w, id);
  return default_window_procedure(w, id, wp, lp);
}

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    // From the second test on, the class is already registered, so this returns false, which SetUp
    // ignores.
    register_window_class({u"Journal", class_style::double_clicks, journaling_procedure});
    journal.clear();
  }
  // With no parent given, the window is top-level.
  WindowHandle make(std::uint32_t style, WindowHandle parent = {}, std::u16string caption = u"w") {
    return create_window({u"Journal", caption, style, parent, {}});
  }
  // Keeps only the ids sent to w, in journal order, so messages to other windows do not upset a
  // comparison.
  std::vector<std::uint32_t> ids_for(WindowHandle w) {
    std::vector<std::uint32_t> ids;
    for (auto& [window, id] : journal) {
      if (window == w) ids.push_back(id);
    }
    return ids;
  }
};

TEST_F(WindowTest, ClassesAreRegisteredOnceAndFoundWithoutRegardToCase) {
  // A name that differs only in case counts as the same class, so this second registration is
  // refused.
  EXPECT_FALSE(register_window_class({u"JOURNAL", 0, {}}));
  EXPECT_TRUE(is_window_class_registered(u"journal"));
  const WindowHandle w = create_window({u"jOuRnAl", u"", window_style::popup, {}, {}});
  ASSERT_TRUE(w);
  // Lookup ignores case, but the window reports the class name as it was first registered.
  EXPECT_EQ(window_class_name(w), u"Journal") << "the registered spelling";
  EXPECT_FALSE(create_window({u"NoSuchClass", u"", 0, {}, {}}));
  destroy_window(w);
}

TEST_F(WindowTest, PropertiesAndTheirChangeMessages) {
  const WindowHandle w = make(window_style::popup | window_style::visible, {}, u"Caption");
  EXPECT_EQ(window_caption(w), u"Caption");
  EXPECT_TRUE(is_window_visible(w));
  EXPECT_TRUE(is_window_enabled(w));
  EXPECT_EQ(window_thread(w), current_thread_id());
  // Cleared after creation, so the comparison below sees only the messages the changes send.
  journal.clear();

  // enable_window returns whether the window was disabled before: false the first time, true the
  // second. The repeat sends no enable message, which is why the expected list holds only one.
  EXPECT_FALSE(enable_window(w, false)) << "was enabled";
  EXPECT_TRUE(enable_window(w, false)) << "was disabled; no second message";
  EXPECT_TRUE(window_style_flags(w) & window_style::disabled);
  EXPECT_TRUE(show_window(w, false));
  // One rect change sends move and then size, in that order.
  set_window_rect(w, {10, 20, 110, 70});
  EXPECT_EQ(ids_for(w), (std::vector<std::uint32_t>{msg::enable, msg::show_window, msg::move, msg::size}));
  EXPECT_EQ(window_rect(w), (Rect{10, 20, 110, 70}));
  destroy_window(w);
}

TEST_F(WindowTest, SizeMessageCarriesTheNewClientSize) {
  const WindowHandle w = make(window_style::popup);
  LParam size = 0;
  // The replacement returns 0 without calling the default procedure, so it only records the size.
  set_window_procedure(w, [&](WindowHandle, std::uint32_t id, WParam, LParam lp) -> MessageResult {
    if (id == msg::size) size = lp;
    return 0;
  });
  set_window_rect(w, {0, 0, 480, 640});
  // The size message packs the width, 480, into the low word of lparam and the height, 640, into
  // the high word.
  EXPECT_EQ(low_word(static_cast<std::uintptr_t>(size)), 480);
  EXPECT_EQ(high_word(static_cast<std::uintptr_t>(size)), 640);
  destroy_window(w);
}

TEST_F(WindowTest, ReplacingAProcedureReturnsTheOldOneWhichStillWorks) {
  const WindowHandle w = make(window_style::popup);
  int calls = 0;
  WindowProcedure old = set_window_procedure(w, [&](WindowHandle, std::uint32_t, WParam, LParam) -> MessageResult {
    ++calls;
    return 5;
  });
  // The returned procedure is the journaling one, and it can still be called after being replaced.
  ASSERT_TRUE(old);
  EXPECT_EQ(send_message(w, msg::user, 0, 0), 5);
  journal.clear();
  // Calling the old procedure directly journals the message without reaching the new one, so calls
  // stays at the one from send_message.
  old(w, msg::user, 0, 0);
  EXPECT_EQ(ids_for(w), std::vector<std::uint32_t>{msg::user});
  EXPECT_EQ(calls, 1);
  set_window_procedure(w, old);
  destroy_window(w);
}

TEST_F(WindowTest, DestroySendsDestroyThenTakesChildrenThenTheLastMessage) {
  const WindowHandle parent = make(window_style::popup);
  const WindowHandle child = make(window_style::child, parent);
  journal.clear();
  // Each window gets destroy before its children are taken down and nc_destroy after them, so the
  // parent's nc_destroy comes last.
  ASSERT_TRUE(destroy_window(parent));
  const std::vector<std::pair<WindowHandle, std::uint32_t>> expected{
      {parent, msg::destroy}, {child, msg::destroy}, {child, msg::nc_destroy}, {parent, msg::nc_destroy}};
  EXPECT_EQ(journal, expected);
  EXPECT_FALSE(is_window(parent));
  EXPECT_FALSE(is_window(child));
  // A handle that is already gone cannot be destroyed again, so this returns false.
  EXPECT_FALSE(destroy_window(parent));
}

TEST_F(WindowTest, CloseDestroysByDefault) {
  const WindowHandle w = make(window_style::popup);
  // The default procedure answers close by destroying the window.
  send_message(w, msg::close, 0, 0);
  EXPECT_FALSE(is_window(w));
}

TEST_F(WindowTest, EnumerationListsTopLevelWindowsOnlyTopmostFirst) {
  const WindowHandle a = make(window_style::popup);
  const WindowHandle child = make(window_style::child, a);
  const WindowHandle b = make(window_style::popup);
  std::vector<WindowHandle> seen;
  enumerate_windows([&](WindowHandle w) {
    seen.push_back(w);
    return true;
  });
  // The child is left out, and b, created later, comes before a.
  EXPECT_EQ(seen, (std::vector<WindowHandle>{b, a}));
  EXPECT_EQ(window_parent(child), a);

  // Bringing a to the foreground also moves it to the front of the top-level list.
  set_foreground_window(a);
  EXPECT_EQ(foreground_window(), a);
  EXPECT_EQ(top_level_windows().front(), a);

  int visits = 0;
  // The callback returns false on its first call, so the walk ends after one visit.
  enumerate_windows([&](WindowHandle) { return ++visits < 1; });
  EXPECT_EQ(visits, 1) << "the walk stops when told to";
  destroy_window(a);
  destroy_window(b);
  // With both windows destroyed, no foreground window remains.
  EXPECT_FALSE(foreground_window());
}

TEST(TickCount, CountsOnAcrossTheWrap) {
  // Sets the counter 16 short of the 32-bit wrap, so the 40 ms sleep carries it past zero.
  shift_tick_count_to(0xFFFFFFF0u);
  const std::uint32_t before = tick_count();
  EXPECT_GE(before, 0xFFFFFFF0u);
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
  const std::uint32_t after = tick_count();
  EXPECT_LT(after, 0x1000u) << "wrapped";
  // Unsigned subtraction gives the true elapsed time across the wrap. For example, before
  // 0xFFFFFFF2 and after 0x28 give 0x36, which is 54. The cast to a signed value makes a backward
  // step show as negative.
  EXPECT_GE(static_cast<std::int32_t>(after - before), 40);
}

}  // namespace
}  // namespace cadenzo::platform
