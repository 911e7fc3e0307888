/*
 * Registers the menu-bar templates first, then plugs the controls layer's factories into the form
 * hooks, so forms built afterwards get automatic controls and a menu manager fitted to the device.
 */
#include "controls/install_controls.h"

#include "base/capabilities.h"
#include "controls/auto_controls.h"
#include "controls/menus/menu_bar_templates.h"
#include "controls/menus/menu_manager_pocket.h"
#include "controls/menus/menu_manager_smartphone.h"
#include "skin/form_hooks.h"

namespace cadenzo {

namespace {

std::unique_ptr<MenuManager> make_menu_manager() {
  // A smartphone gets its own manager; any other device gets the Pocket PC one, told whether the
  // shell has soft keys.
  if (static_capability_is_smartphone()) return std::make_unique<MenuManagerImplSmartphone>();
  return std::make_unique<MenuManagerImplPocket>(static_capability_has_soft_keys());
}

}  // namespace

void install_controls() {
  register_program_resources();  // the bar templates the menu managers build from
  FormHooks& hooks = form_hooks();
  hooks.make_auto_control = make_auto_control;
  hooks.make_menu_manager = make_menu_manager;
}

}  // namespace cadenzo
