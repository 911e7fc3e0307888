#pragma once
// A critical section: a mutex the owning thread may take again (re-entrant).
#include <mutex>

namespace cadenzo {

class Lock {
 public:
  void enter() { mutex_.lock(); }
  void leave() { mutex_.unlock(); }
  // For std::lock_guard and friends.
  void lock() { enter(); }
  void unlock() { leave(); }

 private:
  std::recursive_mutex mutex_;
};

// Holds a Lock for one scope.
class LockGuard {
 public:
  explicit LockGuard(Lock& lock) : lock_(lock) { lock_.enter(); }
  ~LockGuard() { lock_.leave(); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  Lock& lock_;
};

}  // namespace cadenzo
