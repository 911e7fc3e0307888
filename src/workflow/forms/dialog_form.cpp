/*
 * Builds the shared base of the small dialogs: a skin form under the given parent. The main-menu
 * control is added in the base constructor, so it exists before any derived dialog makes its own
 * controls.
 */
#include "workflow/forms/dialog_form.h"

#include "controls/menus/control_menu_main.h"

namespace cadenzo {

DialogForm::DialogForm(Form* parent, Properties& properties, WStringView skin_form_name)
    : Form(parent, &properties, skin_form_name, nullptr) {
  add_main_menu(*this);
}

void add_main_menu(Form& form) { form.make<ControlMenuMainImpl>(); }

}  // namespace cadenzo
