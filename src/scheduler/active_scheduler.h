#pragma once
// Runs completed active objects on the UI thread and serves one-shot millisecond
// timers. It has no thread of its own: a hidden window receives a wake-up message per
// completion and one window timer for the nearest due timer, through the ordinary
// message loop. Reach it through Application::instance().scheduler().
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "base/wide_string.h"
#include "platform/window/types.h"

namespace cadenzo {

class CActive;
class TimerActive;

inline constexpr std::uint32_t scheduler_wake_up_message = 0x0405;
inline constexpr std::uintptr_t scheduler_window_timer = 1;
inline constexpr std::int32_t no_timer_due = 10000000;

class CActiveScheduler {
 public:
  // The hidden window's class and title are "CActive" + `window_class_name`.
  explicit CActiveScheduler(WStringView window_class_name);
  // Ends the process when active objects are still active.
  virtual ~CActiveScheduler();
  CActiveScheduler(const CActiveScheduler&) = delete;
  CActiveScheduler& operator=(const CActiveScheduler&) = delete;

  // UI thread: a request of `active` is now outstanding.
  void set_active(CActive& active);
  // Any thread: the request of `active` has completed; its run() follows on the UI thread.
  void notify(CActive& active);
  // UI thread, on the wake-up message: runs every completed object in order.
  void process_actives();
  // UI thread: withdraws the outstanding request; run() is not called for it. Blocks
  // until the object's on_cancel() has led to its completion.
  void cancel(CActive& active);
  // UI thread: arms the timer object to complete after `seconds` (restarting it).
  void start_timer(TimerActive& timer, double seconds);
  // UI thread: completes due timers and sets the window timer to the nearest other.
  void reschedule_timers();

  std::int32_t active_counter() const { return active_counter_; }
  platform::WindowHandle window() const { return window_; }

 private:
  platform::MessageResult window_procedure(platform::WindowHandle window, std::uint32_t message,
                                           platform::WParam wparam, platform::LParam lparam);

  std::mutex lock_;  // guards pending_ only; never held while user code runs
  std::atomic<std::int32_t> active_counter_{0};
  std::deque<CActive*> pending_;
  std::vector<TimerActive*> timers_;  // in arming order; UI thread only
  platform::WindowHandle window_;
};

}  // namespace cadenzo
