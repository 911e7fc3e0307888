/*
 * Builds the two soft-key menus from the form's menu item providers and finds where a control's
 * item lands on them. Each provider is described into a MenuItem whose submenu its owner fills.
 * contribute then either nests that item or, when merging a submenu, splices its children into the
 * key's menu. build_soft_key_menu collapses a one-entry menu into that entry, and
 * locate_on_soft_keys builds both menus again and searches them.
 */
#include "controls/menus/soft_key_menus.h"

#include "controls/menus/menu_commands.h"
#include "skin/control.h"
#include "skin/form.h"
#include "skin/properties.h"

namespace cadenzo {

namespace {

// True only for the three reserved positions; any other position, an empty one included, makes an
// ordinary item of the right key.
bool is_special(const WString& position) {
  return position == ok_menu_position || position == merged_menu_position || position == tab_menu_position;
}

void contribute(const MenuItemProvider& provider, MenuItem& menu, bool merged) {
  MenuItem item = describe_with_children(provider);
  // A merged submenu gives its children rather than itself; a merged item without a submenu is
  // added as one entry, like an unmerged one.
  if (provider.has_submenu() && merged) {
    for (MenuItem& child : item.children) menu.children.push_back(std::move(child));
    // Only the first merged submenu to bring a caption names the menu; later ones keep the caption
    // already set.
    if (menu.text.empty()) menu.text = item.text;
    adopt_menu_items(menu, item.owner);
    return;
  }
  menu.children.push_back(std::move(item));
  adopt_menu_items(menu, menu.children.back().owner);
}

WString translated(Form& form, WStringView key, WStringView fallback) {
  // Without a properties object the untranslated fallback becomes the caption.
  return form.properties() ? form.properties()->translate(key, fallback) : WString(fallback);
}

}  // namespace

MenuItem describe_with_children(const MenuItemProvider& provider) {
  MenuItem item;
  provider.describe(item);
  // Only an item with an owner gets its submenu filled; without one it keeps whatever children
  // describe gave it.
  if (provider.has_submenu() && item.owner) item.owner->on_fill_menu(item.owner, item);
  adopt_menu_items(item, item.owner);
  return item;
}

MenuItem build_soft_key_menu(Form& form, SoftKey key, WStringView id) {
  MenuItem menu;
  menu.id = id;
  // A controller may change the providers while it fills a submenu: work on a copy.
  const std::vector<MenuItemProvider*> providers = form.menu_providers();
  if (key == SoftKey::left) {
    for (const MenuItemProvider* p : providers) {
      if (p->menu_position() == ok_menu_position) contribute(*p, menu, true);
    }
  } else {
    for (const MenuItemProvider* p : providers) {
      if (!is_special(p->menu_position())) contribute(*p, menu, false);
    }
    for (const MenuItemProvider* p : providers) {
      if (p->menu_position() == merged_menu_position) contribute(*p, menu, true);
    }
    for (const MenuItemProvider* p : providers) {
      if (p->menu_position() != tab_menu_position) continue;
      // The tab group is framed by a separator on the entry before it and one on its own last
      // entry; with nothing before it, only the trailing one is set.
      if (!menu.children.empty()) menu.children.back().separator_after = true;
      contribute(*p, menu, true);
      if (!menu.children.empty()) menu.children.back().separator_after = true;
    }
  }
  // A single entry replaces the menu, so the key shows that entry's caption and carries that
  // entry's id instead of `id`.
  if (menu.children.size() == 1) {
    MenuItem only = std::move(menu.children.front());
    return only;
  }
  // An empty menu keeps its empty caption.
  if (menu.children.size() > 1 && menu.text.empty()) {
    menu.text = key == SoftKey::left ? translated(form, u"menuSoftButtonOk", u"Action")
                                     : translated(form, u"menuSoftButtonMenu", u"Menu");
  }
  return menu;
}

std::optional<MenuPlacement> locate_on_soft_keys(Form& form, WStringView control_name, std::uint32_t left_command,
                                                 std::uint32_t right_command) {
  for (const SoftKey key : {SoftKey::left, SoftKey::right}) {
    const std::uint32_t command = key == SoftKey::left ? left_command : right_command;
    // A result without children is either a key collapsed to its one entry, carrying that entry's
    // id, or an empty menu, carrying the placeholder id.
    const MenuItem menu = build_soft_key_menu(form, key, u"#FakeId#");
    if (menu.children.empty()) {
      // The key itself is the item, so the placement has no entry text.
      if (menu.id == control_name) return MenuPlacement{command, {}};
      continue;
    }
    for (const MenuItem& child : menu.children) {
      // Only first-level leaf entries are matched; an entry that has children of its own, and
      // anything nested below it, is passed over.
      if (child.id == control_name && child.children.empty()) return MenuPlacement{command, child.text};
    }
  }
  return std::nullopt;
}

}  // namespace cadenzo
