#pragma once
// Smaller services of the device shell that the program calls directly: the input
// panel preference, tap-and-hold recognition and the Back key's actions. UI thread
// only unless noted.
#include <cstdint>
#include <optional>

#include "platform/window/types.h"

namespace cadenzo::platform {

// The input panel: windows state whether they want it up (0) or down (1). The
// preference is recorded; no panel is drawn, so it is never shown.
namespace input_panel {
inline constexpr int up = 0;
inline constexpr int down = 1;
}  // namespace input_panel
bool set_input_panel_preference(WindowHandle window, int state);
// The last preference the window stated; nullopt if it never did. Any thread.
std::optional<int> input_panel_preference(WindowHandle window);
struct InputPanelInfo {
  bool shown = false;
  Rect visible_desktop;  // the screen less the bars
};
// What the shell reports about the panel; nullopt without a device screen.
std::optional<InputPanelInfo> input_panel_info();

// Called on a stylus press at `client_point` of `window`: waits while the stylus stays
// down and close to the point; true when it was held long enough (the press then
// counts as a tap-and-hold), false when it was lifted or moved away first. The
// pointer messages stay queued for the window either way.
bool recognize_tap_and_hold(WindowHandle window, Point client_point);
inline constexpr std::uint32_t tap_and_hold_ms = 500;

// The Back key's own actions: hands the key to the focus window as Backspace (an edit
// box deletes a character); and leaves the program's screen for the shell's.
bool send_back_to_focus_window(std::uint32_t message, WParam wparam, LParam lparam);
void navigate_back();

}  // namespace cadenzo::platform
