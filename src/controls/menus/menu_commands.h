#pragma once
// Popup menus built from menu items: every item becomes an entry whose command id is
// its position in a command table of (id text, owner) pairs, so that the command the
// shell hands back leads to the item's id and the control that contributed it.
// UI thread only.
#include <vector>

#include "platform/shell/menu.h"
#include "skin/menu_model.h"

namespace cadenzo {

struct MenuCommand {
  WString id;
  Control* owner = nullptr;
};
using CommandTable = std::vector<MenuCommand>;

// Appends `children` to `menu` (Algorithm of the popups: check marks, disabled entries,
// shortcut text after a tab, submenus made afresh, a separator after an entry that asks
// for one unless it is the last), adding one table entry per command.
void fill_popup_menu(platform::MenuHandle menu, const std::vector<MenuItem>& children, CommandTable& table);

// Empties `menu`, destroying the submenus its entries held.
void clear_popup_menu(platform::MenuHandle menu);

// Gives `owner` to the item and every descendant that has none.
void adopt_menu_items(MenuItem& item, Control* owner);

// Whether `control` still lives in `form` (in it, or in a container inside it).
bool form_holds_control(Form& form, const Control* control);

}  // namespace cadenzo
