/*
 * Gathers the screen, the device kind and any input panel state, then places the computed area
 * directly under the top bar.
 */
#include "skin/work_area.h"

#include "base/capabilities.h"
#include "base/device_quirks.h"
#include "platform/shell/shell_services.h"
#include "skin/screen_fit.h"

namespace cadenzo {

platform::Rect current_work_area() {
  const ScreenInfo screen = screen_info();
  const bool smartphone = static_capability_is_smartphone();
  InputPanelState panel;
  // Stays null when the platform reports no panel, so compute_work_area takes the panel as absent.
  const InputPanelState* panel_state = nullptr;
  if (auto info = platform::input_panel_info()) {
    panel.shown = info->shown;
    panel.visible_desktop = info->visible_desktop;
    panel_state = &panel;
  }
  const platform::Size size = compute_work_area(smartphone, {screen.width, screen.height}, screen.dpi, panel_state);
  const int bar = bar_height(smartphone, {screen.width, screen.height}, screen.dpi);
  return platform::Rect::from({0, bar}, size);
}

}  // namespace cadenzo
