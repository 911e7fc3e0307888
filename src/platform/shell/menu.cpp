/*
 * Keeps every popup menu as a vector of items in one map keyed by handle value, guarded by
 * menu_mutex. Each public function takes the lock and then works through the helpers find,
 * visit_items and destroy_locked, which do not lock and must only run with it held. A submenu is
 * an item that stores another menu's handle, so one menu can appear in several places or inside
 * itself; the recursive helpers stop at depth 16 for that reason. Handles count up from 1, so a
 * live handle is never zero.
 */
#include "platform/shell/menu.h"

#include <functional>
#include <map>
#include <mutex>

namespace cadenzo::platform {

namespace {

// Guards menus and next_menu; menus are built on the UI thread but may be read while
// another thread asks about them.
std::mutex menu_mutex;
// An entry exists from creation until destroy_menu, even with no items, and its presence is what
// find and is_menu test.
std::map<std::int64_t, std::vector<ShellMenuItem>> menus;
std::int64_t next_menu = 1;

std::vector<ShellMenuItem>* find(MenuHandle menu) {
  auto it = menus.find(menu.value);
  return it == menus.end() ? nullptr : &it->second;
}

// By_position is dropped from the flags; a popup stores the value as its submenu with id 0, a
// separator keeps neither, and any other item takes it as its command. For example, flags
// popup|checked with value 5 give submenu 5 and id 0.
ShellMenuItem make_item(std::uint32_t flags, std::uintptr_t id_or_submenu, std::u16string_view text) {
  ShellMenuItem item;
  item.flags = flags & ~menu_flags::by_position;
  if (flags & menu_flags::popup) {
    item.submenu = MenuHandle{static_cast<std::int64_t>(id_or_submenu)};
  } else if (!(flags & menu_flags::separator)) {
    item.id = static_cast<std::uint32_t>(id_or_submenu);
  }
  item.text = text;
  return item;
}

// Visits items of the menu and its submenus until `visit` returns true; depth-limited
// so that a menu that contains itself cannot loop.
bool visit_items(MenuHandle menu, const std::function<bool(ShellMenuItem&)>& visit, int depth = 0) {
  auto* items = find(menu);
  // An unknown handle ends this branch quietly, as does passing depth 16, so a cycle through
  // submenus stops after 17 levels.
  if (!items || depth > 16) return false;
  for (auto& item : *items) {
    if (visit(item)) return true;
    // Pre-order: an item is offered before the items of its submenu, and the first match in that
    // order is the only one changed.
    if (item.submenu && visit_items(item.submenu, visit, depth + 1)) return true;
  }
  return false;
}

void destroy_locked(MenuHandle menu, int depth) {
  auto it = menus.find(menu.value);
  if (it == menus.end() || depth > 16) return;
  // The items are moved out and the entry erased before recursing, so a submenu reached again,
  // including the menu itself, is no longer found and is skipped.
  auto items = std::move(it->second);
  menus.erase(it);
  for (auto& item : items) {
    if (item.submenu) destroy_locked(item.submenu, depth + 1);
  }
}

}  // namespace

MenuHandle create_popup_menu() {
  std::lock_guard lock(menu_mutex);
  const MenuHandle handle{next_menu++};
  menus[handle.value];
  return handle;
}

bool destroy_menu(MenuHandle menu) {
  std::lock_guard lock(menu_mutex);
  if (!find(menu)) return false;
  destroy_locked(menu, 0);
  return true;
}

bool is_menu(MenuHandle menu) {
  std::lock_guard lock(menu_mutex);
  return find(menu) != nullptr;
}

bool append_menu(MenuHandle menu, std::uint32_t flags, std::uintptr_t id_or_submenu, std::u16string_view text) {
  std::lock_guard lock(menu_mutex);
  auto* items = find(menu);
  if (!items) return false;
  // A popup item is only accepted when its submenu handle is already a menu.
  if ((flags & menu_flags::popup) && !find(MenuHandle{static_cast<std::int64_t>(id_or_submenu)})) return false;
  items->push_back(make_item(flags, id_or_submenu, text));
  return true;
}

bool insert_menu(MenuHandle menu, int position, std::uint32_t flags, std::uintptr_t id_or_submenu,
                 std::u16string_view text) {
  std::lock_guard lock(menu_mutex);
  auto* items = find(menu);
  if (!items) return false;
  if ((flags & menu_flags::popup) && !find(MenuHandle{static_cast<std::int64_t>(id_or_submenu)})) return false;
  // Out-of-range positions append: with 3 items, 7 or -1 both give index 3.
  const auto at =
      position < 0 || position > static_cast<int>(items->size()) ? items->size() : static_cast<std::size_t>(position);
  items->insert(items->begin() + static_cast<std::ptrdiff_t>(at), make_item(flags, id_or_submenu, text));
  return true;
}

bool delete_menu_item(MenuHandle menu, int position) {
  std::lock_guard lock(menu_mutex);
  auto* items = find(menu);
  if (!items || position < 0 || position >= static_cast<int>(items->size())) return false;
  items->erase(items->begin() + position);
  return true;
}

int menu_item_count(MenuHandle menu) {
  std::lock_guard lock(menu_mutex);
  auto* items = find(menu);
  return items ? static_cast<int>(items->size()) : -1;
}

std::optional<ShellMenuItem> menu_item_at(MenuHandle menu, int position) {
  std::lock_guard lock(menu_mutex);
  auto* items = find(menu);
  if (!items || position < 0 || position >= static_cast<int>(items->size())) return std::nullopt;
  return (*items)[position];
}

int check_menu_item(MenuHandle menu, std::uint32_t id, bool checked) {
  std::lock_guard lock(menu_mutex);
  int previous = -1;
  visit_items(menu, [&](ShellMenuItem& item) {
    // Submenus and separators never match, so asking for id 0 cannot hit them.
    if (item.id != id || item.submenu || item.separator()) return false;
    previous = item.checked() ? 1 : 0;
    item.flags = checked ? item.flags | menu_flags::checked : item.flags & ~menu_flags::checked;
    return true;
  });
  return previous;
}

int enable_menu_item(MenuHandle menu, std::uint32_t id, bool enabled) {
  std::lock_guard lock(menu_mutex);
  int previous = -1;
  visit_items(menu, [&](ShellMenuItem& item) {
    if (item.id != id || item.submenu || item.separator()) return false;
    previous = item.enabled() ? 0 : 1;  // the device reports the old flags: 0 when enabled
    // Disabling sets only grayed, while enabling clears both grayed and disabled.
    item.flags = enabled ? item.flags & ~(menu_flags::grayed | menu_flags::disabled) : item.flags | menu_flags::grayed;
    return true;
  });
  return previous;
}

}  // namespace cadenzo::platform
