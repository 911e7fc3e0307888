#pragma once
// A periodic window timer of a form for code that is not a control: an invisible
// code-only control whose ticks call a function. The form dispatches its window
// timers to every control, so the ticker hears its own. UI thread only.
#include <functional>

#include "skin/control.h"

namespace cadenzo {

class WindowTicker : public Control {
 public:
  WindowTicker(ControlContainer& owner, std::function<void()> on_tick);

  void start(double seconds) { start_window_timer(seconds); }
  void stop() { stop_window_timer(); }
  bool running() const { return timer_id() != 0; }

  void on_timer_tick(WindowTimerId) override { on_tick_(); }
  bool hit_test(platform::Point) const override { return false; }

 private:
  std::function<void()> on_tick_;
};

}  // namespace cadenzo
