#pragma once
// An active object: it issues a request, is marked active while the request is
// outstanding, and has run() called on the UI thread once the request completed.
#include <atomic>
#include <cstdint>

namespace cadenzo {

class CActive {
 public:
  CActive();
  // Ends the process when the object is still active: cancel it first.
  virtual ~CActive();
  CActive(const CActive&) = delete;
  CActive& operator=(const CActive&) = delete;

  // Called by the scheduler after completion, on the UI thread.
  virtual void run() = 0;
  // Called by cancel(): must make the outstanding request complete (notify), now or
  // later, from any thread.
  virtual void on_cancel() = 0;

  bool is_active() const { return active_; }
  std::int32_t id() const { return id_; }

 private:
  friend class CActiveScheduler;
  std::atomic<bool> active_{false};  // written on the UI thread only; notify() reads it
  const std::int32_t id_;
};

}  // namespace cadenzo
