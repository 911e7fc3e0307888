/*
 * Registers with the form on construction and unregisters on destruction, so the form has a menu
 * bar exactly while this control lives.
 */
#include "controls/menus/control_menu_main.h"

#include "skin/form.h"

namespace cadenzo {

ControlMenuMainImpl::ControlMenuMainImpl(ControlContainer& owner, WStringView name)
    : Control(owner, name, ControlMode::form_control) {
  owner.form().register_menu_main(*this);
}

ControlMenuMainImpl::~ControlMenuMainImpl() { owner().form().unregister_menu_main(*this); }

}  // namespace cadenzo
