#pragma once
// A thread that runs one body: the subclass's run(). The body may look at
// stop_requested() to end early; wait() blocks until it has ended.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/window/types.h"

namespace cadenzo {

class WorkerThread {
 public:
  WorkerThread() = default;
  // Does not wait: call wait() before destroying an object whose thread may still run.
  virtual ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  // False when a thread is already running; otherwise clears the stop request and
  // starts one.
  bool start();
  void request_stop() { stop_requested_ = true; }
  bool stop_requested() const { return stop_requested_; }
  bool is_running() const { return running_; }
  // Blocks until the thread has ended; returns at once when none runs.
  void wait();
  // Blocks until the body has ended or the time has passed; true when no body runs.
  bool wait_for(std::chrono::milliseconds timeout);
  // -2 (lowest) .. 2 (highest); values outside are clamped. Raising a priority may be
  // refused by the host for an unprivileged user; the thread then runs at normal.
  void set_priority(int level);
  // The thread's id for thread messages; 0 until the body has begun to run, so a
  // caller that posts to the thread waits for a sign from it first (an Event).
  platform::ThreadId thread_id() const { return thread_id_; }

 protected:
  virtual void run() = 0;

 private:
  void body();

  std::mutex mutex_;  // guards thread_ (start, wait, destructor)
  std::thread thread_;
  std::mutex end_mutex_;  // with ended_, lets wait_for sleep until the body ends
  std::condition_variable ended_;
  std::atomic<bool> running_{false};
  std::atomic<bool> stop_requested_{false};
  std::atomic<platform::ThreadId> thread_id_{0};
};

}  // namespace cadenzo
