#include "base/worker_thread.h"

#include <sys/resource.h>

#include <algorithm>

#include "platform/window/message_queue.h"

namespace cadenzo {

WorkerThread::~WorkerThread() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) thread_.detach();
}

bool WorkerThread::start() {
  std::lock_guard lock(mutex_);
  if (running_) return false;
  if (thread_.joinable()) thread_.join();  // an earlier run that ended but was not waited for
  stop_requested_ = false;
  running_ = true;
  thread_ = std::thread([this] { body(); });
  return true;
}

void WorkerThread::body() {
  thread_id_ = platform::current_thread_id();
  run();
  // Notified under the lock: once it is released the body touches nothing of this
  // object, which a waiter may then destroy.
  std::lock_guard lock(end_mutex_);
  running_ = false;
  ended_.notify_all();
}

bool WorkerThread::wait_for(std::chrono::milliseconds timeout) {
  std::unique_lock lock(end_mutex_);
  return ended_.wait_for(lock, timeout, [this] { return !running_; });
}

void WorkerThread::wait() {
  std::thread finished;
  {
    std::lock_guard lock(mutex_);
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return;
    finished = std::move(thread_);
  }
  finished.join();
}

void WorkerThread::set_priority(int level) {
  const platform::ThreadId id = thread_id_;
  if (!id) return;
  static constexpr int nice_values[] = {10, 5, 0, -5, -10};
  setpriority(PRIO_PROCESS, id, nice_values[std::clamp(level, -2, 2) + 2]);
}

}  // namespace cadenzo
