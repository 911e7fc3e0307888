#pragma once
// What forms need from the controls layer above them, installed once at start-up
// (install_controls) and by tests: the factory of automatic controls and the choice
// of menu manager. Without them forms build no automatic controls and get an inert
// menu manager. UI thread only.
#include <functional>
#include <memory>

#include "base/wide_string.h"
#include "skin/menu_model.h"

namespace cadenzo {

class Control;
class ControlContainer;

struct FormHooks {
  // Builds the control of a skin kind ("Auto.Button", ...) in `owner`, or returns null
  // for a kind it does not know. The container owns what it returns.
  std::function<Control*(WStringView kind, ControlContainer& owner, WStringView name)> make_auto_control;
  // The menu manager for a new form window.
  std::function<std::unique_ptr<MenuManager>()> make_menu_manager;
};

FormHooks& form_hooks();

}  // namespace cadenzo
