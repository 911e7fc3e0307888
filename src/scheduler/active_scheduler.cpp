/*
 * Runs active objects on the UI thread through a hidden pop-up window whose procedure is the
 * scheduler's. notify, callable from any thread, queues the object under lock_ and posts a
 * wake-up; the window then drains the queue, clearing each active flag before run. Timers keep an
 * absolute tick due time in a list, with one window timer armed for the nearest; when it fires,
 * due timers are notified. cancel calls on_cancel and pulls this window's wake-ups until the
 * object's own notify arrives, so run is not called. The newest live scheduler is the process
 * scheduler.
 */
#include "scheduler/active_scheduler.h"

#include <algorithm>
#include <cmath>

#include "base/fatal.h"
#include "base/text_sink.h"
#include "platform/system/clock.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "scheduler/active.h"
#include "scheduler/timer.h"

namespace cadenzo {

namespace {

std::atomic<CActiveScheduler*> newest_scheduler{nullptr};

[[noreturn]] void fail(WStringView location, WStringView before, std::int32_t number, WStringView after) {
  report_fatal(location, WString(before) + render_int64(number) + WString(after));
}

}  // namespace

// The most recent scheduler constructed; a destructor clears this only when it still points at
// that scheduler, so an older one going leaves a newer in place.
CActiveScheduler& process_scheduler() { return *newest_scheduler.load(); }

CActiveScheduler::CActiveScheduler(WStringView window_class_name) {
  const WString name = u"CActive" + WString(window_class_name);
  // A second scheduler with the same name gets a refused registration, so each window's procedure
  // is replaced right after creation.
  platform::register_window_class({name,
                                   platform::class_style::horizontal_redraw | platform::class_style::vertical_redraw |
                                       platform::class_style::double_clicks,
                                   platform::default_window_procedure});
  platform::WindowCreation creation;
  creation.class_name = name;
  creation.caption = name;
  creation.style = platform::window_style::popup;
  window_ = platform::create_window(creation);
  // Each scheduler answers on its own window, whoever registered the class first.
  platform::set_window_procedure(window_,
                                 [this](auto w, auto m, auto wp, auto lp) { return window_procedure(w, m, wp, lp); });
  newest_scheduler = this;
}

CActiveScheduler::~CActiveScheduler() {
  if (active_counter_ != 0) {
    report_fatal(u"", u"Some active objects still live while scheduler is terminating active_counter=" +
                          render_int64(active_counter_));
  }
  if (window_) platform::destroy_window(window_);
  CActiveScheduler* self = this;
  newest_scheduler.compare_exchange_strong(self, nullptr);
}

platform::MessageResult CActiveScheduler::window_procedure(platform::WindowHandle window, std::uint32_t message,
                                                           platform::WParam wparam, platform::LParam lparam) {
  if (message == scheduler_wake_up_message) {
    process_actives();
  } else if (message == platform::msg::timer && wparam == scheduler_window_timer) {
    reschedule_timers();
  }
  // Every message, the scheduler's ones too, ends in the default handling.
  return platform::default_window_procedure(window, message, wparam, lparam);
}

void CActiveScheduler::set_active(CActive& active) {
  if (active.active_) fail(u"CActiveScheduler::set_active()", u"Object ", active.id(), u" is already active");
  active.active_ = true;
  ++active_counter_;
}

void CActiveScheduler::notify(CActive& active) {
  if (!active.active_) fail(u"CActiveScheduler::notify()", u"Active object ", active.id(), u" is not active");
  std::lock_guard lock(lock_);
  pending_.push_back(&active);
  // One wake-up per notify; the first drains everything pending, so later wake-ups find the list
  // empty and return at once.
  platform::post_message(window_, scheduler_wake_up_message, 0, 0);
}

void CActiveScheduler::process_actives() {
  for (;;) {
    CActive* active;
    {
      std::lock_guard lock(lock_);
      if (pending_.empty()) return;
      active = pending_.front();
      pending_.pop_front();
    }
    if (!active->active_) {
      fail(u"CActiveScheduler::process_actives()", u"Active object ", active->id(), u" is not marked active");
    }
    // Cleared before run so run can issue a new request and call set_active again.
    active->active_ = false;
    --active_counter_;
    active->run();
  }
}

void CActiveScheduler::cancel(CActive& active) {
  if (!active.active_) return;
  active.on_cancel();
  bool took_wake_up = false;
  for (;;) {
    {
      std::lock_guard lock(lock_);
      auto it = std::find(pending_.begin(), pending_.end(), &active);
      if (it != pending_.end()) {
        pending_.erase(it);
        active.active_ = false;
        --active_counter_;
        break;
      }
    }
    // Only this window's wake-up messages are taken; everything else stays queued.
    platform::Message message;
    // Blocks until a wake-up arrives; the notify that on_cancel brings about ends the loop on the
    // next pass.
    platform::get_message(message, {window_, scheduler_wake_up_message, scheduler_wake_up_message});
    took_wake_up = true;
  }
  // Wake-ups taken here may have been meant for other pending objects, so one is posted again to
  // get them processed.
  if (took_wake_up) platform::post_message(window_, scheduler_wake_up_message, 0, 0);
}

void CActiveScheduler::start_timer(TimerActive& timer, double seconds) {
  cancel(timer);
  // Example: 1.5 seconds adds 1500 to the current tick; unsigned addition wraps with the counter.
  timer.due = platform::tick_count() + static_cast<std::uint32_t>(std::lround(seconds * 1000.0));
  set_active(timer);
  timers_.push_back(&timer);
  reschedule_timers();
}

void CActiveScheduler::reschedule_timers() {
  // Killed first so at most one window timer runs, always for the nearest due time.
  platform::kill_timer(window_, scheduler_window_timer);
  const std::uint32_t now = platform::tick_count();
  std::int32_t nearest = no_timer_due;
  for (auto it = timers_.begin(); it != timers_.end();) {
    // Signed difference: right across the wrap of the tick counter.
    const auto remaining = static_cast<std::int32_t>((*it)->due - now);
    if (remaining <= 0) {
      // Only queues the timer; run comes later from the wake-up message.
      notify(**it);
      it = timers_.erase(it);
    } else {
      nearest = std::min(nearest, remaining);
      ++it;
    }
  }
  // With no timer left waiting, no window timer is armed.
  if (nearest != no_timer_due)
    platform::set_timer(window_, scheduler_window_timer, static_cast<std::uint32_t>(nearest));
}

}  // namespace cadenzo
