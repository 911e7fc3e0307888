/*
 * Makes a held button click repeatedly on a timer. Pressing arms the timer with the first delay,
 * each tick clicks and rearms it with the next interval, and releasing stops it, adding one click
 * only if a repeat happened.
 */
#include "workflow/main_form/repeat_button.h"

#include <algorithm>

namespace cadenzo {

RepeatButton::RepeatButton(ControlContainer& owner, WStringView name, ControlMode mode)
    : ControlButton(owner, name, mode) {}

void RepeatButton::set_timing(double first_delay, double interval, double factor) {
  first_delay_ = first_delay;
  interval_ = interval;
  factor_ = factor;
}

void RepeatButton::on_pressed_changed(bool pressed, bool by_pointer) {
  ControlButton::on_pressed_changed(pressed, by_pointer);
  if (pressed) {
    if (!is_enabled()) return;
    current_ = first_delay_;
    timer_.start(current_);
    return;
  }
  timer_.stop();
  if (repeated_) {
    repeated_ = false;
    click_at_centre();
  }
}

void RepeatButton::on_timer(Timer&) {
  if (!is_enabled()) return;
  repeated_ = true;
  click_at_centre();
  // The bounds take min and max, so either order of delay and interval works; the defaults give
  // 0.5, 0.25, 0.125, 0.0625 and then 0.05 from there on.
  current_ = std::clamp(current_ * factor_, std::min(first_delay_, interval_), std::max(first_delay_, interval_));
  timer_.start(current_);
}

}  // namespace cadenzo
