#pragma once
// Popup menus: items with text (and shortcut text after a tab), check marks, disabled
// items, separators and submenus, kept by the shell and referred to by handle. UI
// thread only.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/types.h"

namespace cadenzo::platform {

struct MenuHandle {
  std::int64_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const MenuHandle&) const = default;
};

namespace menu_flags {
inline constexpr std::uint32_t string = 0x0000;
inline constexpr std::uint32_t grayed = 0x0001;
inline constexpr std::uint32_t disabled = 0x0002;
inline constexpr std::uint32_t checked = 0x0008;
inline constexpr std::uint32_t popup = 0x0010;  // the id is a MenuHandle's value
inline constexpr std::uint32_t by_position = 0x0400;
inline constexpr std::uint32_t separator = 0x0800;
}  // namespace menu_flags

// One entry of a menu the shell keeps (the skin describes its menus with MenuItem).
struct ShellMenuItem {
  std::uint32_t flags = 0;
  std::uint32_t id = 0;  // the command; 0 for separators and submenus
  MenuHandle submenu;    // with menu_flags::popup
  std::u16string text;   // "Caption\tShortcut"
  bool enabled() const { return !(flags & (menu_flags::grayed | menu_flags::disabled)); }
  bool checked() const { return flags & menu_flags::checked; }
  bool separator() const { return flags & menu_flags::separator; }
};

MenuHandle create_popup_menu();
// Destroys the menu and its submenus. False for an unknown handle.
bool destroy_menu(MenuHandle menu);
bool is_menu(MenuHandle menu);

// With menu_flags::popup, `id_or_submenu` is the submenu handle's value.
bool append_menu(MenuHandle menu, std::uint32_t flags, std::uintptr_t id_or_submenu, std::u16string_view text = {});
bool insert_menu(MenuHandle menu, int position, std::uint32_t flags, std::uintptr_t id_or_submenu,
                 std::u16string_view text = {});
// Removes the item at `position` (a submenu there is not destroyed). False when
// there is no such item.
bool delete_menu_item(MenuHandle menu, int position);
// -1 for an unknown menu.
int menu_item_count(MenuHandle menu);
std::optional<ShellMenuItem> menu_item_at(MenuHandle menu, int position);
// By command id, searching submenus too; return the previous state, or -1 when no
// item has the id.
int check_menu_item(MenuHandle menu, std::uint32_t id, bool checked);
int enable_menu_item(MenuHandle menu, std::uint32_t id, bool enabled);

// Where a tracked popup goes relative to its point, and what tracking reports.
namespace track_flags {
inline constexpr std::uint32_t left = 0x0000;
inline constexpr std::uint32_t centre = 0x0004;
inline constexpr std::uint32_t right = 0x0008;
inline constexpr std::uint32_t top = 0x0000;
inline constexpr std::uint32_t vertical_centre = 0x0010;
inline constexpr std::uint32_t bottom = 0x0020;
inline constexpr std::uint32_t return_command = 0x0100;
}  // namespace track_flags

// Shows the menu at `screen_point` and runs its modal loop until an item is chosen
// or the menu is dismissed (a tap outside, Esc). With return_command the chosen id
// (0 for none) is returned and nothing is sent; without it the command goes to
// `owner` as a command message and the result is nonzero when one was chosen.
// Without a device screen nothing can be chosen and 0 is returned.
int track_popup_menu(MenuHandle menu, std::uint32_t flags, Point screen_point, WindowHandle owner);

}  // namespace cadenzo::platform
