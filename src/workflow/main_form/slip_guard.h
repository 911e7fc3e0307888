#pragma once
// SlipGuard: the rest of a double click (or a second Enter) that was meant for the
// panel before. For the desktop's double-click time after a panel change, a tap on the
// control that came to stand where the pointer was is ignored, and so is every press
// that comes from a key (Enter, a soft key, the menu bar), which has no place of its
// own. A tap elsewhere was aimed at what the new panel shows and goes through at once.
// UI thread; the times are given, so that the rules can be tried without waiting.
#include <chrono>
#include <optional>

#include "platform/window/types.h"

namespace cadenzo {

class SlipGuard {
 public:
  using Clock = std::chrono::steady_clock;

  // Where the pointer is, in the form's coordinates: on every press and move.
  void pointer_at(platform::Point point) { pointer_ = point; }
  // The panel changed at `now`; presses are guarded for `span` from then.
  void panel_changed(Clock::time_point now, Clock::duration span);

  // Presses from keys are ignored while it holds.
  bool holds(Clock::time_point now) const;
  // A tap on a control that covers `control` (form coordinates).
  bool ignores_tap(Clock::time_point now, const platform::Rect& control) const;

 private:
  std::optional<Clock::time_point> until_;
  std::optional<platform::Point> pointer_;
  std::optional<platform::Point> pointer_at_change_;
};

}  // namespace cadenzo
