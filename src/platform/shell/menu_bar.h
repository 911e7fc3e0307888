#pragma once
// Menu bars: the strip at the bottom of the screen that belongs to a top-level
// window. A bar is created from a template the program registers (its resource
// table), is a window itself (owned by its parent, so it goes when the parent goes;
// shown and hidden like any window), and holds buttons: plain ones send their
// command to the parent, drop-down ones open their popup menu (after the parent's
// init-menu-popup message) and send the chosen command. On soft-key devices the
// first two buttons are the left and right soft keys. UI thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/shell/menu.h"
#include "platform/window/types.h"

namespace cadenzo::platform {

namespace button_state {
inline constexpr std::uint8_t checked = 0x01;
inline constexpr std::uint8_t pressed = 0x02;
inline constexpr std::uint8_t enabled = 0x04;
inline constexpr std::uint8_t hidden = 0x08;
inline constexpr std::uint8_t indeterminate = 0x10;
}  // namespace button_state

namespace button_style {
inline constexpr std::uint8_t button = 0x00;
inline constexpr std::uint8_t separator = 0x01;
inline constexpr std::uint8_t check = 0x02;
inline constexpr std::uint8_t drop_down = 0x08;
inline constexpr std::uint8_t auto_size = 0x10;
inline constexpr std::uint8_t show_text = 0x80;
}  // namespace button_style

// Which fields menu_bar_set_button_info changes.
namespace button_info {
inline constexpr std::uint32_t image = 0x01;
inline constexpr std::uint32_t text = 0x02;
inline constexpr std::uint32_t state = 0x04;
inline constexpr std::uint32_t style = 0x08;
inline constexpr std::uint32_t command = 0x20;
}  // namespace button_info

struct MenuBarButton {
  int image = -2;  // -2: no image (bars draw text only)
  std::uint32_t command = 0;
  std::uint8_t state = button_state::enabled;
  std::uint8_t style = button_style::button;
  MenuHandle menu;  // a drop-down button's popup
  std::u16string text;
  bool enabled() const { return state & button_state::enabled; }
  bool visible() const { return !(state & button_state::hidden) && !(style & button_style::separator); }
};

// Templates: what the program's resources say a bar starts with.
struct MenuTemplateItem {
  std::u16string text;
  std::uint32_t id = 0;
  std::uint32_t flags = 0;  // menu_flags; children make a submenu
  std::vector<MenuTemplateItem> children;
};
struct MenuBarButtonTemplate {
  std::uint32_t command = 0;
  std::u16string text;
  std::uint8_t state = button_state::enabled;
  std::uint8_t style = button_style::auto_size;
  std::vector<MenuTemplateItem> menu;  // a drop-down button's popup items
};
struct MenuBarTemplate {
  std::vector<MenuBarButtonTemplate> buttons;
};

// Registers (or replaces) the template under its resource id. The shell supplies the
// standard two-soft-key bar itself under standard_soft_key_bar.
void register_menu_bar_template(int id, MenuBarTemplate bar_template);
bool has_menu_bar_template(int id);
inline constexpr int standard_soft_key_bar = 18100;
inline constexpr std::uint32_t standard_left_key = 18201;
inline constexpr std::uint32_t standard_right_key = 18200;

struct MenuBarCreation {
  WindowHandle parent;
  int template_id = 0;
  std::uint32_t flags = 0;
};

// None when the template is unknown or the parent is not a window.
WindowHandle create_menu_bar(const MenuBarCreation& creation);
bool is_menu_bar(WindowHandle window);
// The visible bar of a top-level window (the last created); none if it has none.
WindowHandle menu_bar_of(WindowHandle parent);

int menu_bar_button_count(WindowHandle bar);  // -1 for no bar
bool menu_bar_delete_button(WindowHandle bar, int index);
// Inserts before `index` (at the end when out of range).
bool menu_bar_insert_button(WindowHandle bar, int index, const MenuBarButton& button);
std::optional<MenuBarButton> menu_bar_button(WindowHandle bar, int index);
int menu_bar_button_index(WindowHandle bar, std::uint32_t command);  // -1 when none
// Changes the fields named by `fields` (button_info flags) of the button with the command.
bool menu_bar_set_button_info(WindowHandle bar, std::uint32_t command, std::uint32_t fields, const MenuBarButton& info);

// Back key handling: with `notify` flags set for press and/or release, the Back key
// reaches the bar's parent as hot_key messages (lparam: escape in the high word,
// key_up_flag in the low word on release) instead of the shell's own action.
namespace back_key {
inline constexpr std::uint32_t no_default = 0x1;
inline constexpr std::uint32_t notify = 0x2;
inline constexpr std::uint32_t key_up_flag = 0x1000;
}  // namespace back_key
bool menu_bar_override_back_key(WindowHandle bar, std::uint32_t press_flags, std::uint32_t release_flags);
std::uint32_t menu_bar_back_key_flags(WindowHandle bar, bool release);

// Operates button `index` as a tap would: sends the command, or opens the drop-down
// popup at `anchor` (screen coordinates, track_flags alignment). UI thread; runs the
// popup's modal loop.
void press_menu_bar_button(WindowHandle bar, int index, Point anchor, std::uint32_t alignment);

}  // namespace cadenzo::platform
