/*
 * Tests window timers that deliver through the calling thread's message queue. A timer posts
 * msg::timer with its id in wparam once its period passes, and it repeats until killed. The
 * nearest of several timers arrives first, setting a timer again restarts its period, posted
 * messages go before a due timer, and a window's timers end with it. TimerWindow gives each test a
 * popup of a class that uses the default procedure, and destroys it when the scope ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace cadenzo::platform {
namespace {

using Clock = std::chrono::steady_clock;

struct TimerWindow {
  WindowHandle handle;
  TimerWindow() {
    register_window_class({u"TimerWindow", 0, default_window_procedure});
    handle = create_window({u"TimerWindow", u"", window_style::popup, {}, {}});
  }
  ~TimerWindow() { destroy_window(handle); }
};

long elapsed_ms(Clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

TEST(WindowTimer, ArrivesAfterItsPeriodAndRepeats) {
  TimerWindow w;
  const auto start = Clock::now();
  // Timer id 7 with a 30 ms period; the id comes back in wparam.
  ASSERT_TRUE(set_timer(w.handle, 7, 30));
  Message m;
  ASSERT_TRUE(get_message(m));
  EXPECT_EQ(m.id, msg::timer);
  EXPECT_EQ(m.wparam, 7u);
  EXPECT_GE(elapsed_ms(start), 30);
  ASSERT_TRUE(get_message(m));
  EXPECT_EQ(m.id, msg::timer);
  // A second message comes only after two periods, so the timer repeats rather than stopping after
  // it fires.
  EXPECT_GE(elapsed_ms(start), 60);
  EXPECT_TRUE(kill_timer(w.handle, 7));
  // The second kill finds no timer and returns false.
  EXPECT_FALSE(kill_timer(w.handle, 7));
}

TEST(WindowTimer, TheNearestOfSeveralComesFirstAndResettingRestarts) {
  TimerWindow w;
  set_timer(w.handle, 1, 80);
  set_timer(w.handle, 2, 20);
  Message m;
  ASSERT_TRUE(get_message(m));
  EXPECT_EQ(m.wparam, 2u);
  kill_timer(w.handle, 2);
  const auto restart = Clock::now();
  set_timer(w.handle, 1, 60);  // restart, not accumulate
  ASSERT_TRUE(get_message(m));
  EXPECT_EQ(m.wparam, 1u);
  EXPECT_GE(elapsed_ms(restart), 60);
}

TEST(WindowTimer, PostedMessagesGoBeforeADueTimer) {
  TimerWindow w;
  // A period of 0 makes the timer due at once, yet the posted message, queued after the timer was
  // set, is still taken first.
  set_timer(w.handle, 1, 0);
  post_message(w.handle, msg::user, 0, 0);
  Message m;
  ASSERT_TRUE(get_message(m));
  EXPECT_EQ(m.id, msg::user);
  ASSERT_TRUE(get_message(m));
  EXPECT_EQ(m.id, msg::timer);
}

TEST(WindowTimer, DestroyingTheWindowDropsItsTimersAndOtherThreadsCannotSetThem) {
  WindowHandle handle;
  {
    TimerWindow w;
    handle = w.handle;
    set_timer(w.handle, 1, 0);
  }
  Message m;
  // Removing with peek finds nothing queued, so the destroyed window's due timer left no message
  // behind.
  EXPECT_FALSE(peek_message(m, {}, true));
  TimerWindow other;
  bool accepted = true;
  // The window belongs to the test thread, so set_timer from another thread is refused.
  std::thread([&] { accepted = set_timer(other.handle, 1, 10); }).join();
  EXPECT_FALSE(accepted);
}

}  // namespace
}  // namespace cadenzo::platform
