#include "controls/menus/language_menu.h"

#include "skin/language.h"
#include "skin/properties.h"

namespace cadenzo {

// Builds a "Language" submenu with one child per entry (the entry's command as id, its title and
// checked flag) and appends it to `menu`. An empty entry list appends nothing.
void fill_language_menu(const Properties& properties, MenuItem& menu) {
  const std::vector<LanguageMenuEntry> entries = language_menu_entries(properties);
  if (entries.empty()) return;
  MenuItem submenu;
  submenu.id = u"Language";
  submenu.text = properties.translate(u"Language", u"Language");
  for (const LanguageMenuEntry& entry : entries) {
    MenuItem item;
    item.id = entry.command;
    item.text = entry.title;
    item.checked = entry.checked;
    submenu.children.push_back(std::move(item));
  }
  menu.children.push_back(std::move(submenu));
}

}  // namespace cadenzo
