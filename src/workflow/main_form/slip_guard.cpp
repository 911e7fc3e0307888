/*
 * Records when the last panel change's guard ends and where the pointer stood at that moment.
 * Before any change, `until_` is empty and nothing is held.
 */
#include "workflow/main_form/slip_guard.h"

namespace cadenzo {

void SlipGuard::panel_changed(Clock::time_point now, Clock::duration span) {
  until_ = now + span;
  pointer_at_change_ = pointer_;
}

bool SlipGuard::holds(Clock::time_point now) const { return until_ && now < *until_; }

bool SlipGuard::ignores_tap(Clock::time_point now, const platform::Rect& control) const {
  return holds(now) && pointer_at_change_ && control.contains(*pointer_at_change_);
}

}  // namespace cadenzo
