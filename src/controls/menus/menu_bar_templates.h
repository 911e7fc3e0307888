#pragma once
// The program's built-in resources that the device shell reads: the menu-bar
// templates a form's menu manager builds its bar from. One bar per live form needs a
// template id of its own, so there are five of each kind. UI thread.
#include <array>
#include <cstdint>

namespace cadenzo {

// Classic bars (one placeholder button, command 40011) and soft-key bars (command
// 40000 on the left, 40001 on the right with a drop-down).
inline constexpr std::array<int, 5> classic_menu_bar_ids{117, 118, 119, 120, 121};
inline constexpr std::array<int, 5> soft_key_menu_bar_ids{1117, 1118, 1119, 1120, 1121};
inline constexpr std::uint32_t classic_placeholder_command = 40011;
inline constexpr std::uint32_t soft_key_left_command = 40000;
inline constexpr std::uint32_t soft_key_right_command = 40001;
inline constexpr std::uint32_t soft_key_menu_new_command = 40002;

// Registers the templates with the shell; calling it again changes nothing.
void register_program_resources();

}  // namespace cadenzo
