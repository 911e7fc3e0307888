/*
 * Hands out menu-bar template ids from two static pools, one per kind of bar, each made on its
 * first use; ids go out last in, first out.
 */
#include "controls/menus/toolbar_ids.h"

#include "base/fatal.h"
#include "controls/menus/menu_bar_templates.h"

namespace cadenzo {

int ToolbarIdPool::take() {
  if (ids_.empty()) report_fatal(u"ControlMenuMainImpl", u"Add more tolbar ids to the resource file! :)");
  const int id = ids_.back();
  ids_.pop_back();
  return id;
}

// Duplicates are not checked, so an id given back twice will be handed out twice.
void ToolbarIdPool::give_back(int id) { ids_.push_back(id); }

ToolbarIdPool& classic_toolbar_ids() {
  static ToolbarIdPool pool(classic_menu_bar_ids);
  return pool;
}

ToolbarIdPool& soft_key_toolbar_ids() {
  static ToolbarIdPool pool(soft_key_menu_bar_ids);
  return pool;
}

}  // namespace cadenzo
