/*
 * Joins Timer to the scheduler: start and stop go through the scheduler's timer calls on the owned
 * TimerActive, whose run hands the completion to the listener.
 */
#include "scheduler/timer.h"

#include "platform/system/clock.h"
#include "scheduler/active_scheduler.h"

namespace cadenzo {

void TimerActive::run() { owner_.listener_.on_timer(owner_); }

void TimerActive::on_cancel() {
  // Due now, so reschedule_timers completes it at once and the blocking cancel can return.
  due = platform::tick_count();
  scheduler_.reschedule_timers();
}

Timer::Timer(TimerListener& listener) : Timer(listener, process_scheduler()) {}

Timer::Timer(TimerListener& listener, CActiveScheduler& scheduler)
    : scheduler_(scheduler), active_(std::make_unique<TimerActive>(*this, scheduler)), listener_(listener) {}

Timer::~Timer() { stop(); }

void Timer::start(double seconds) { scheduler_.start_timer(*active_, seconds); }

void Timer::stop() { scheduler_.cancel(*active_); }

}  // namespace cadenzo
