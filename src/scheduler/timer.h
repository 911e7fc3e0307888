#pragma once
// A one-shot timer for controls and forms: start(seconds) calls the listener once on
// the UI thread after the delay; start again restarts it, stop withdraws it.
#include <cstdint>
#include <memory>

#include "scheduler/active.h"

namespace cadenzo {

class Timer;
class CActiveScheduler;

class TimerListener {
 public:
  virtual ~TimerListener() = default;
  virtual void on_timer(Timer& timer) = 0;
};

// The active object behind a Timer: completes when the tick count reaches `due`.
class TimerActive : public CActive {
 public:
  TimerActive(Timer& owner, CActiveScheduler& scheduler) : owner_(owner), scheduler_(scheduler) {}
  void run() override;
  // Makes the timer due now, so that its completion arrives at once.
  void on_cancel() override;

  std::uint32_t due = 0;

 private:
  Timer& owner_;
  CActiveScheduler& scheduler_;
};

class Timer {
 public:
  // Uses the process's scheduler (the Application's).
  explicit Timer(TimerListener& listener);
  Timer(TimerListener& listener, CActiveScheduler& scheduler);
  virtual ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void start(double seconds);
  void stop();
  bool is_running() const { return active_->is_active(); }

 private:
  friend class TimerActive;
  CActiveScheduler& scheduler_;
  std::unique_ptr<TimerActive> active_;
  TimerListener& listener_;
};

// The scheduler timers use by default: the one most recently created and still alive.
// The Application owns it; this is how code below the application layer finds it.
CActiveScheduler& process_scheduler();

}  // namespace cadenzo
