/*
 * Sets up the invisible ticker control, which takes no focus and forwards its window timer ticks
 * to a stored function.
 */
#include "workflow/forms/window_ticker.h"

namespace cadenzo {

WindowTicker::WindowTicker(ControlContainer& owner, std::function<void()> on_tick)
    : Control(owner, u"", ControlMode::code_only), on_tick_(std::move(on_tick)) {
  set_wants_focus(false);
  set_visible(false);
}

}  // namespace cadenzo
