/*
 * Tests the threading primitives: a WorkerThread that can be started again once it has finished,
 * manual and automatic Events, and a Lock its owner may enter again. CountingThread loops until a
 * stop is requested. It sets started only once its message queue exists, so the test does not look
 * at the thread too early.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "base/event.h"
#include "base/lock.h"
#include "base/worker_thread.h"
#include "platform/window/message_queue.h"

namespace cadenzo {
namespace {

class CountingThread : public WorkerThread {
 public:
  Event started{Event::Reset::manual};
  std::atomic<int> loops{0};

 protected:
  void run() override {
    platform::ensure_message_queue();
    started.set();
    // A do-while counts at least one loop even when a stop is already pending.
    do {
      ++loops;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (!stop_requested());
  }
};

TEST(WorkerThread, StartsOnceRunsUntilStoppedAndCanStartAgain) {
  CountingThread thread;
  ASSERT_TRUE(thread.start());
  thread.started.wait();
  EXPECT_FALSE(thread.start()) << "already running";
  EXPECT_TRUE(thread.is_running());
  EXPECT_NE(thread.thread_id(), 0u);
  EXPECT_NE(thread.thread_id(), platform::current_thread_id());
  // wait_for returns false when the time runs out while the body still runs, and true once the
  // body has ended.
  EXPECT_FALSE(thread.wait_for(std::chrono::milliseconds(20))) << "the time passes while the body runs";
  thread.request_stop();
  EXPECT_TRUE(thread.wait_for(std::chrono::seconds(10))) << "the body's end wakes the waiter";
  thread.wait();
  EXPECT_FALSE(thread.is_running());
  EXPECT_TRUE(thread.wait_for(std::chrono::milliseconds(0))) << "nothing runs";
  EXPECT_GT(thread.loops, 0);
  ASSERT_TRUE(thread.start());
  EXPECT_FALSE(thread.stop_requested()) << "a start clears the old request";
  thread.request_stop();
  thread.wait();
  thread.wait();  // nothing left to wait for
}

TEST(Event, ManualStaysSetAutoLetsOneThrough) {
  Event manual(Event::Reset::manual);
  manual.set();
  manual.wait();
  manual.wait();
  EXPECT_TRUE(manual.is_set());
  manual.reset();
  EXPECT_FALSE(manual.is_set());

  Event automatic(Event::Reset::automatic);
  std::atomic<int> passed{0};
  std::thread a([&] {
    automatic.wait();
    ++passed;
  });
  std::thread b([&] {
    automatic.wait();
    ++passed;
  });
  automatic.set();
  while (passed < 1) std::this_thread::yield();
  // Once the first waiter has passed, this pause gives the second time to slip through as well if
  // the automatic reset did not happen.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(passed, 1);
  automatic.set();
  a.join();
  b.join();
  EXPECT_EQ(passed, 2);
}

TEST(Lock, TheOwnerMayTakeItAgain) {
  Lock lock;
  LockGuard outer(lock);
  LockGuard inner(lock);
  std::atomic<bool> got{false};
  std::thread other([&] {
    LockGuard g(lock);
    got = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(got);
  // The lock was entered twice by two guards, so it takes two leaves before the other thread can
  // take it.
  lock.leave();
  lock.leave();
  other.join();
  EXPECT_TRUE(got);
  lock.enter();  // the guards leave once more each
  lock.enter();
}

}  // namespace
}  // namespace cadenzo
