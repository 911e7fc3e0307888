#pragma once
// An unnamed event, created non-signalled. A manual-reset event stays set until reset;
// an auto-reset one lets exactly one waiter through per set.
#include <condition_variable>
#include <mutex>

namespace cadenzo {

class Event {
 public:
  enum class Reset { manual, automatic };
  explicit Event(Reset reset) : manual_(reset == Reset::manual) {}

  void set() {
    {
      std::lock_guard lock(mutex_);
      signalled_ = true;
    }
    if (manual_) {
      condition_.notify_all();
    } else {
      condition_.notify_one();
    }
  }

  void reset() {
    std::lock_guard lock(mutex_);
    signalled_ = false;
  }

  // Waits without a time limit.
  void wait() {
    std::unique_lock lock(mutex_);
    condition_.wait(lock, [this] { return signalled_; });
    if (!manual_) signalled_ = false;
  }

  bool is_set() {
    std::lock_guard lock(mutex_);
    return signalled_;
  }

 private:
  const bool manual_;
  std::mutex mutex_;  // guards signalled_
  std::condition_variable condition_;
  bool signalled_ = false;
};

}  // namespace cadenzo
