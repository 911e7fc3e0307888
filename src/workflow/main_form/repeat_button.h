#pragma once
// RepeatButton: a button that clicks again and again while it is held down (by the
// pen, by Enter, or by its form for a key). The first repeat comes after the first
// delay; each interval is the previous one times the factor, kept between the first
// delay and the repeat interval. Releasing after repeats sends one more click (and
// the button's own release click follows, as for any button). UI thread only.
#include "controls/control_button.h"
#include "scheduler/timer.h"

namespace cadenzo {

class RepeatButton : public ControlButton, private TimerListener {
 public:
  RepeatButton(ControlContainer& owner, WStringView name, ControlMode mode = ControlMode::form_control);

  void on_pressed_changed(bool pressed, bool by_pointer) override;

  // Seconds, and the factor each interval is multiplied by.
  void set_timing(double first_delay, double interval, double factor);
  double current_interval() const { return current_; }
  bool is_repeating() const { return timer_.is_running(); }

 private:
  void on_timer(Timer& timer) override;

  double first_delay_ = 0.5;
  double interval_ = 0.05;
  double factor_ = 0.5;
  double current_ = 0;
  bool repeated_ = false;
  Timer timer_{*this};
};

}  // namespace cadenzo
