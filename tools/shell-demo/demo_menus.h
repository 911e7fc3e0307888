#pragma once
// The demonstration's menu bars and what their commands do.
#include <cstdint>

#include "platform/window/types.h"

namespace cadenzo::shell_demo {

// Template ids the demonstration registers (the program has its own).
inline constexpr int classic_bar = 1;
inline constexpr int soft_key_bar = 2;

namespace command {
inline constexpr std::uint32_t popup = 100;     // shows a popup menu with a submenu
inline constexpr std::uint32_t question = 101;  // a Yes/No message box
inline constexpr std::uint32_t about = 102;     // an OK message box
inline constexpr std::uint32_t show_notes = 103;
inline constexpr std::uint32_t show_palette = 104;
inline constexpr std::uint32_t show_main = 105;
inline constexpr std::uint32_t exit = 106;
inline constexpr std::uint32_t check = 107;        // toggles its own check mark
inline constexpr std::uint32_t disabled = 108;     // never enabled
inline constexpr std::uint32_t popup_first = 200;  // items of the popup menu
}  // namespace command

void register_demo_templates();
// Gives the window its bar: classic on a Pocket PC, soft keys elsewhere.
platform::WindowHandle create_demo_bar(platform::WindowHandle window);

// Handles a command of the demonstration; returns whether it was one.
bool run_demo_command(platform::WindowHandle window, std::uint32_t id);

}  // namespace cadenzo::shell_demo
