#include "controls/install_controls.h"

#include "controls/auto_controls.h"
#include "skin/form_hooks.h"

namespace cadenzo {

void install_controls() {
  FormHooks& hooks = form_hooks();
  hooks.make_auto_control = make_auto_control;
  // The soft-key and menu-bar managers come with the menu controls; until then forms
  // keep the inert manager.
}

}  // namespace cadenzo
