#pragma once
// The OK button in the navigation bar: a window asks for it while it wants it. A tap
// on it posts the command message with command_id::ok to that window. Any thread.
#include "platform/window/types.h"

namespace cadenzo::platform {

namespace done_button {
inline constexpr int show = 1;
inline constexpr int hide = 2;
}  // namespace done_button

// `state` is done_button::show or ::hide; false for an unknown window or state.
bool set_done_button(WindowHandle window, int state);
bool done_button_shown(WindowHandle window);

}  // namespace cadenzo::platform
