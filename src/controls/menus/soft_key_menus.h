#pragma once
// The two soft-key menus a form's menu items make. The left key gathers the items
// placed at "#smartphone_ok#"; the right key the ordinary items first (a submenu item
// among them nested as it is), then the "#smartphone_menu#" items merged in (a submenu
// item gives its children), then each "#smartphone_tab#" group framed by separators.
// A key with one entry becomes that entry (it shows its caption and chooses it at
// once); a key with several is captioned "menuSoftButtonOk" ("Action") or
// "menuSoftButtonMenu" ("Menu") unless a merged submenu gave it its caption.
// UI thread only: the controllers fill submenus (on_fill_menu) as the menus are made.
#include "skin/menu_model.h"

namespace cadenzo {

enum class SoftKey { left = 0, right = 1 };

inline constexpr WStringView ok_menu_position = u"#smartphone_ok#";
inline constexpr WStringView merged_menu_position = u"#smartphone_menu#";
inline constexpr WStringView tab_menu_position = u"#smartphone_tab#";

// The menu of `key` from the form's providers, with `id` as the menu's own id.
MenuItem build_soft_key_menu(Form& form, SoftKey key, WStringView id);

// Where the item of the control called `control_name` stands on two soft keys whose
// buttons send these commands.
std::optional<MenuPlacement> locate_on_soft_keys(Form& form, WStringView control_name, std::uint32_t left_command,
                                                 std::uint32_t right_command);

// The item a provider contributes, its submenu filled by its owner and every entry
// given that owner when it has none.
MenuItem describe_with_children(const MenuItemProvider& provider);

}  // namespace cadenzo
