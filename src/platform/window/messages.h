#pragma once
// Message numbers, window styles and the records some messages carry. Numbers the
// program's own code fixes (copy-data 0x004A, the first user message 0x0400, the
// wave-out notifications, IDOK) keep the device's values; we use the device's values
// for the rest too, so logs read the same everywhere.
#include <cstddef>
#include <cstdint>

namespace cadenzo::platform {

namespace msg {
inline constexpr std::uint32_t null = 0x0000;
inline constexpr std::uint32_t create = 0x0001;
inline constexpr std::uint32_t destroy = 0x0002;
inline constexpr std::uint32_t move = 0x0003;
inline constexpr std::uint32_t size = 0x0005;        // lparam: width | height << 16
inline constexpr std::uint32_t activate = 0x0006;    // wparam: 0 inactive, 1 active
inline constexpr std::uint32_t set_focus = 0x0007;   // wparam: window losing focus
inline constexpr std::uint32_t kill_focus = 0x0008;  // wparam: window getting focus
inline constexpr std::uint32_t enable = 0x000A;
inline constexpr std::uint32_t set_text = 0x000C;
inline constexpr std::uint32_t paint = 0x000F;
inline constexpr std::uint32_t close = 0x0010;
inline constexpr std::uint32_t quit = 0x0012;
inline constexpr std::uint32_t erase_background = 0x0014;
inline constexpr std::uint32_t show_window = 0x0018;
inline constexpr std::uint32_t setting_change = 0x001A;  // wparam: what changed
inline constexpr std::uint32_t copy_data = 0x004A;       // lparam: const CopyData*
inline constexpr std::uint32_t nc_destroy = 0x0082;      // the very last message
inline constexpr std::uint32_t key_down = 0x0100;
inline constexpr std::uint32_t key_up = 0x0101;
inline constexpr std::uint32_t character = 0x0102;
inline constexpr std::uint32_t sys_key_down = 0x0104;
inline constexpr std::uint32_t sys_key_up = 0x0105;
inline constexpr std::uint32_t ime_composition = 0x010F;
inline constexpr std::uint32_t command = 0x0111;  // wparam low word: command id
inline constexpr std::uint32_t timer = 0x0113;    // wparam: timer id
inline constexpr std::uint32_t init_menu_popup = 0x0117;
inline constexpr std::uint32_t mouse_move = 0x0200;  // lparam: x | y << 16, client coordinates
inline constexpr std::uint32_t left_button_down = 0x0201;
inline constexpr std::uint32_t left_button_up = 0x0202;
inline constexpr std::uint32_t left_button_double_click = 0x0203;
inline constexpr std::uint32_t capture_changed = 0x0215;
inline constexpr std::uint32_t hot_key = 0x0312;
inline constexpr std::uint32_t user = 0x0400;  // the first private message number
}  // namespace msg

// Command identifiers with fixed meaning.
namespace command_id {
inline constexpr std::uint32_t ok = 1;      // IDOK: the title-bar OK button, a dialog's OK
inline constexpr std::uint32_t cancel = 2;  // IDCANCEL
inline constexpr std::uint32_t yes = 6;     // IDYES
inline constexpr std::uint32_t no = 7;      // IDNO
}  // namespace command_id

namespace window_style {
inline constexpr std::uint32_t popup = 0x80000000;
inline constexpr std::uint32_t child = 0x40000000;
inline constexpr std::uint32_t visible = 0x10000000;
inline constexpr std::uint32_t disabled = 0x08000000;
inline constexpr std::uint32_t clip_children = 0x02000000;
inline constexpr std::uint32_t caption = 0x00C00000;
inline constexpr std::uint32_t system_menu = 0x00080000;
}  // namespace window_style

namespace class_style {
inline constexpr std::uint32_t vertical_redraw = 0x0001;
inline constexpr std::uint32_t horizontal_redraw = 0x0002;
inline constexpr std::uint32_t double_clicks = 0x0008;
}  // namespace class_style

// What a copy-data message carries; the bytes are valid only during the call.
struct CopyData {
  std::uintptr_t id = 0;
  std::uint32_t size = 0;
  const void* data = nullptr;
};

}  // namespace cadenzo::platform
