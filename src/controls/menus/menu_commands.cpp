/*
 * Turns MenuItem trees into shell popup menus and back. fill_popup_menu numbers each leaf by its
 * index in a command table, so a command id handed back leads to the item's id and owner.
 * clear_popup_menu undoes a fill. adopt_menu_items and form_holds_control prepare and check the
 * owner that receives a command.
 */
#include "controls/menus/menu_commands.h"

#include "skin/form.h"

namespace cadenzo {

namespace {

// Depth-first search through nested containers; `control` is compared by address only.
bool container_holds(ControlContainer& container, const Control* control) {
  for (Control* c : container.controls()) {
    if (c == control) return true;
    if (ControlContainer* inner = c->inner_container(); inner && container_holds(*inner, control)) return true;
  }
  return false;
}

}  // namespace

void fill_popup_menu(platform::MenuHandle menu, const std::vector<MenuItem>& children, CommandTable& table) {
  using namespace platform::menu_flags;
  for (std::size_t i = 0; i < children.size(); ++i) {
    const MenuItem& child = children[i];
    // For example, a checked but disabled child gets checked | grayed.
    const std::uint32_t flags = (child.checked ? checked : 0) | (child.enabled ? 0 : grayed);
    WString caption = child.text;
    if (!child.shortcut.empty()) caption += u"\t" + child.shortcut;
    if (child.children.empty()) {
      // The command id is the table's size before push_back, so it equals the new entry's index. A
      // table holding 100 entries gives this item command 100.
      platform::append_menu(menu, flags | string, table.size(), caption);
      table.push_back({child.id, child.owner});
    } else {
      const platform::MenuHandle submenu = platform::create_popup_menu();
      fill_popup_menu(submenu, child.children, table);
      // A submenu entry takes the popup handle as its id and adds no table entry; the recursion
      // has already numbered its children.
      platform::append_menu(menu, flags | popup, static_cast<std::uintptr_t>(submenu.value), caption);
    }
    // No separator after the last child, so a menu never ends with one.
    if (child.separator_after && i + 1 < children.size()) platform::append_menu(menu, separator, 0);
  }
}

void clear_popup_menu(platform::MenuHandle menu) {
  // Deletes position 0 until the menu is empty; a failed delete stops the loop rather than
  // retrying the same item forever.
  while (auto item = platform::menu_item_at(menu, 0)) {
    if (!platform::delete_menu_item(menu, 0)) break;
    // The submenu is destroyed only after its entry is gone.
    if (item->submenu) platform::destroy_menu(item->submenu);
  }
}

void adopt_menu_items(MenuItem& item, Control* owner) {
  // An item with its own owner keeps it, but its children are still visited.
  if (!item.owner) item.owner = owner;
  for (MenuItem& child : item.children) adopt_menu_items(child, owner);
}

// A null control never counts as held.
bool form_holds_control(Form& form, const Control* control) { return control && container_holds(form, control); }

}  // namespace cadenzo
