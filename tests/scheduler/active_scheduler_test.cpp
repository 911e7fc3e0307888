/*
 * Tests CActiveScheduler with Request, an active object that the test issues and completes by
 * hand. Completing a request queues a wake-up message for the scheduler's thread. Dispatching the
 * first wake-up runs every completed object in the order they were completed, and each run appends
 * the request's name to runs. Cancel calls on_cancel and waits for the object to complete. Fatal
 * checks guard against issuing twice, completing an idle object, completing twice, destroying an
 * object that is still active and deleting a scheduler that still has active objects.
 */
#include "scheduler/active_scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/window/message_queue.h"
#include "scheduler/active.h"
#include "support/fatal_check.h"
#include "support/message_pump.h"

namespace cadenzo {
namespace {

// Cleared in SetUp; each run appends the name of its request.
std::vector<std::string> runs;

// An active object whose request completes when the test says so.
class Request : public CActive {
 public:
  Request(CActiveScheduler& scheduler, std::string name) : scheduler_(scheduler), name_(std::move(name)) {}
  // Cancelling on destruction withdraws a request that is still issued, because the CActive
  // destructor reports an object that is still active as fatal.
  ~Request() override { scheduler_.cancel(*this); }
  void issue() { scheduler_.set_active(*this); }
  void complete() { scheduler_.notify(*this); }
  void run() override {
    runs.push_back(name_);
    // rearm issues the object again from inside run and then clears itself, so the object runs
    // again only once.
    if (rearm) {
      rearm = false;
      issue();
    }
  }
  void on_cancel() override {
    ++cancels;
    // By default, on_cancel completes the request at once, which is what cancel waits for.
    if (complete_on_cancel) complete();
    if (complete_later) {
      // Completes the request from another thread 30 ms later, so cancel must wait. The test joins
      // completer before the Request is destroyed.
      completer = std::thread([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        complete();
      });
    }
  }
  bool rearm = false;
  bool complete_on_cancel = true;
  bool complete_later = false;
  int cancels = 0;
  std::thread completer;

 private:
  CActiveScheduler& scheduler_;
  std::string name_;
};

class SchedulerTest : public testing::Test {
 protected:
  void SetUp() override { runs.clear(); }
  // Dispatches only what is queued now, one message at a time; returns how many.
  int dispatch_queued() {
    int count = 0;
    platform::Message message;
    // Peeking with removal does not block, so the loop ends as soon as the queue is empty.
    while (platform::peek_message(message, {}, true)) {
      platform::dispatch_message(message);
      ++count;
    }
    return count;
  }
  CActiveScheduler scheduler{u"PelmarkClass_Test"};
};

TEST_F(SchedulerTest, CompletionsRunInQueueOrderOnTheFirstWakeUp) {
  Request a(scheduler, "a"), b(scheduler, "b"), c(scheduler, "c");
  for (auto* r : {&a, &b, &c}) r->issue();
  // Each issue adds one to the count of active objects.
  EXPECT_EQ(scheduler.active_counter(), 3);
  // Completed in the order c, a, b; the run list below must follow this order, not the order of
  // issue.
  c.complete();
  a.complete();
  b.complete();
  platform::Message message;
  // Three completions queue three wake-ups, and the first one runs all three objects.
  ASSERT_TRUE(platform::peek_message(message, {}, true));
  EXPECT_EQ(message.id, scheduler_wake_up_message);
  platform::dispatch_message(message);
  EXPECT_EQ(runs, (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(dispatch_queued(), 2) << "two more wake-ups, which find nothing";
  EXPECT_EQ(runs.size(), 3u);
  EXPECT_EQ(scheduler.active_counter(), 0);
}

TEST_F(SchedulerTest, RunMayRearmItsOwnObject) {
  Request r(scheduler, "r");
  r.rearm = true;
  r.issue();
  r.complete();
  dispatch_queued();
  // run issued the object again, so it is active, and a second completion runs it once more.
  EXPECT_TRUE(r.is_active());
  r.complete();
  dispatch_queued();
  EXPECT_EQ(runs, (std::vector<std::string>{"r", "r"}));
  EXPECT_FALSE(r.is_active());
}

TEST_F(SchedulerTest, CompletionFromAnotherThreadRunsOnThisOne) {
  Request r(scheduler, "worker");
  r.issue();
  // The join ensures the completion has happened before pumping; the run itself happens on the
  // test thread when the wake-up is dispatched.
  std::thread([&] { r.complete(); }).join();
  ASSERT_TRUE(testing_support::pump_until([] { return !runs.empty(); }));
  EXPECT_EQ(runs, std::vector<std::string>{"worker"});
}

TEST_F(SchedulerTest, CancelOfAnIdleObjectDoesNothing) {
  Request r(scheduler, "r");
  // r was never issued, so cancel returns without calling on_cancel.
  scheduler.cancel(r);
  EXPECT_EQ(r.cancels, 0);
}

TEST_F(SchedulerTest, CancelWaitsForALateCompletionAndKeepsOthersRunning) {
  Request late(scheduler, "late"), other(scheduler, "other");
  late.complete_on_cancel = false;
  late.complete_later = true;
  late.issue();
  other.issue();
  std::thread([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    other.complete();  // its wake-up arrives while cancel waits
  }).join();
  // Blocks until the completer thread completes late about 30 ms later, without running other's
  // waiting completion meanwhile.
  scheduler.cancel(late);
  // Joined before late is destroyed, because the thread refers to it.
  late.completer.join();
  EXPECT_FALSE(late.is_active());
  EXPECT_EQ(late.cancels, 1);
  // Neither has run: late was cancelled, and other waits for its wake-up to be dispatched.
  EXPECT_TRUE(runs.empty());
  dispatch_queued();
  EXPECT_EQ(runs, std::vector<std::string>{"other"}) << "cancelled run never happens; the other one still does";
  EXPECT_EQ(scheduler.active_counter(), 0);
}

TEST_F(SchedulerTest, FatalReports) {
  // The patterns are regular expressions, so the parentheses in the function names are escaped.
  EXPECT_FATAL(
      {
        Request r(scheduler, "twice");
        r.issue();
        r.issue();
      },
      "Object [0-9]+ is already active", "CActiveScheduler::set_active\\(\\)");
  EXPECT_FATAL(
      {
        Request r(scheduler, "idle");
        r.complete();
      },
      "Active object [0-9]+ is not active", "CActiveScheduler::notify\\(\\)");
  // An object stays active until it runs, so notify accepts the second completion; process_actives
  // reports it instead.
  EXPECT_FATAL(
      {
        Request r(scheduler, "double");
        r.issue();
        r.complete();
        r.complete();
        scheduler.process_actives();
      },
      "Active object [0-9]+ is not marked active", "CActiveScheduler::process_actives\\(\\)");
  // Bare has no destructor that cancels it, so deleting it while it is active reaches the check in
  // CActive's destructor.
  EXPECT_FATAL(
      {
        class Bare : public CActive {
          void run() override {}
          void on_cancel() override {}
        };
        auto* bare = new Bare;
        scheduler.set_active(*bare);
        delete bare;
      },
      "Active object [0-9]+ is already active", "CActive::~CActive\\(\\)");
  // The scheduler is deleted while r is still issued, so its count of active objects is 1 when it
  // ends.
  EXPECT_FATAL(
      {
        auto* doomed = new CActiveScheduler(u"Doomed");
        auto* r = new Request(*doomed, "left");
        r->issue();
        delete doomed;
      },
      "Some active objects still live while scheduler is terminating active_counter=1", "");
}

}  // namespace
}  // namespace cadenzo
