/*
 * Tests the one-shot Timer built on CActiveScheduler. start takes a delay in seconds, and the
 * listener's on_timer runs once that delay has passed and the test thread pumps messages. Starting
 * again restarts the timer, and stop or destruction withdraws it. Each Recorder logs which timer
 * fired and the milliseconds since the fixture's start, and wait_for pumps until the log holds a
 * given number of firings or a time limit passes.
 */
#include "scheduler/timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/system/clock.h"
#include "platform/window/message_queue.h"
#include "scheduler/active_scheduler.h"
#include "support/message_pump.h"

namespace cadenzo {
namespace {

using Clock = std::chrono::steady_clock;

// Timers count whole ticks of the millisecond counter, so measured against a finer
// clock one may expire up to a tick before its delay.
constexpr long tick = 1;

struct Firing {
  int which;
  long at_ms;
};

class Recorder : public TimerListener {
 public:
  explicit Recorder(std::vector<Firing>& log, int which, Clock::time_point start)
      : log_(log), which_(which), start_(start) {}
  void on_timer(Timer&) override {
    log_.push_back({which_, static_cast<long>(
                                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count())});
  }

 private:
  std::vector<Firing>& log_;
  int which_;
  Clock::time_point start_;
};

class TimerTest : public testing::Test {
 protected:
  // Returns false if limit_ms passes first; tests use this to show that nothing more fired.
  bool wait_for(size_t count, int limit_ms = 3000) {
    return testing_support::pump_until([&] { return fired.size() >= count; }, limit_ms);
  }
  CActiveScheduler scheduler{u"PelmarkClass_Test"};
  Clock::time_point start = Clock::now();
  std::vector<Firing> fired;
  // Both recorders write to fired, so the log shows the order of firings across timers.
  Recorder first{fired, 1, start}, second{fired, 2, start};
};

TEST_F(TimerTest, FiresOnceAfterItsDelay) {
  Timer timer(first, scheduler);
  timer.start(0.05);
  EXPECT_TRUE(timer.is_running());
  ASSERT_TRUE(wait_for(1));
  EXPECT_GE(fired[0].at_ms, 50 - tick);
  EXPECT_FALSE(timer.is_running());
  EXPECT_FALSE(wait_for(2, 150)) << "one-shot";
}

TEST_F(TimerTest, StopWithdrawsItAndALaterStartWorks) {
  Timer timer(first, scheduler);
  timer.start(0.03);
  timer.stop();
  EXPECT_FALSE(timer.is_running());
  // Stopping also leaves the scheduler with no active object.
  EXPECT_EQ(scheduler.active_counter(), 0);
  EXPECT_FALSE(wait_for(1, 100));
  timer.start(0.01);
  EXPECT_TRUE(wait_for(1));
}

TEST_F(TimerTest, StartingAgainRestartsRatherThanAccumulates) {
  Timer timer(first, scheduler);
  timer.start(0.2);
  // Pumps for 120 ms with a condition that never holds, letting part of the first 200 ms delay
  // pass.
  testing_support::pump_until([] { return false; }, 120);
  const auto restart = Clock::now();
  timer.start(0.2);
  ASSERT_TRUE(wait_for(1));
  EXPECT_EQ(fired.size(), 1u);
  // Measured from the restart: had the timer kept its first deadline, it would have fired about 80
  // ms after the restart.
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - restart).count(), 200 - tick);
}

TEST_F(TimerTest, ZeroDelayCompletesAtOnceButRunsOnTheNextLoopTurn) {
  Timer timer(first, scheduler);
  // A zero delay completes the request inside start and queues a wake-up; on_timer waits until
  // that wake-up is dispatched.
  timer.start(0);
  EXPECT_TRUE(fired.empty()) << "not called from inside start";
  EXPECT_TRUE(timer.is_running());
  platform::Message message;
  ASSERT_TRUE(platform::peek_message(message, {}, true));
  EXPECT_EQ(message.id, scheduler_wake_up_message);
  platform::dispatch_message(message);
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(TimerTest, TheNearerOfTwoFiresFirstThenTheOther) {
  Timer slow(first, scheduler), fast(second, scheduler);
  // slow is started first, so fast firing first shows that timers fire by deadline, not by the
  // order they were started.
  slow.start(0.25);
  fast.start(0.06);
  ASSERT_TRUE(wait_for(2));
  ASSERT_EQ(fired.size(), 2u);
  EXPECT_EQ(fired[0].which, 2);
  EXPECT_GE(fired[0].at_ms, 60 - tick);
  EXPECT_LT(fired[0].at_ms, 250) << "the window timer was set to the nearer delay";
  EXPECT_EQ(fired[1].which, 1);
  EXPECT_GE(fired[1].at_ms, 250 - tick);
}

TEST_F(TimerTest, ExpiresAfterItsDelayAcrossTheTickWrap) {
  // Leaves about 30 ms before the 32-bit counter wraps, so the 100 ms delay ends after the wrap.
  platform::shift_tick_count_to(0xFFFFFFFFu - 30);
  Timer timer(first, scheduler);
  timer.start(0.1);
  ASSERT_TRUE(wait_for(1));
  EXPECT_GE(fired[0].at_ms, 100 - tick);
  EXPECT_LT(platform::tick_count(), 0x10000u) << "the counter did wrap meanwhile";
}

TEST_F(TimerTest, DestroyingARunningTimerLeavesNothingActive) {
  {
    Timer timer(first, scheduler);
    timer.start(0.05);
  }
  // The destructor withdrew the running timer, so nothing stays active and no firing comes.
  EXPECT_EQ(scheduler.active_counter(), 0);
  EXPECT_FALSE(wait_for(1, 100));
}

}  // namespace
}  // namespace cadenzo
