#pragma once
// Message boxes: modal, with their own message loop, returning the button chosen.
#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/window/types.h"

namespace cadenzo::platform {

namespace message_box_style {
inline constexpr std::uint32_t ok = 0x00000000;
inline constexpr std::uint32_t yes_no = 0x00000004;
inline constexpr std::uint32_t icon_exclamation = 0x00000030;
}  // namespace message_box_style

// Shows the box and returns command_id::ok, ::yes or ::no.
int message_box(WindowHandle owner, std::u16string_view text, std::u16string_view caption, std::uint32_t style);

// The screen installs the real box here; without a screen the text goes to the
// terminal and the box answers OK, or No to a question.
using MessageBoxHandler =
    std::function<int(WindowHandle owner, std::u16string_view text, std::u16string_view caption, std::uint32_t style)>;
void set_message_box_handler(MessageBoxHandler handler);

}  // namespace cadenzo::platform
