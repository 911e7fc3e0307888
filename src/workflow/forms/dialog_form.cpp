#include "workflow/forms/dialog_form.h"

namespace cadenzo {

DialogForm::DialogForm(Form* parent, Properties& properties, WStringView skin_form_name)
    : Form(parent, &properties, skin_form_name, nullptr) {
  add_main_menu(*this);
}

void add_main_menu(Form&) {
  // The main-menu control arrives with the menu controls.
}

}  // namespace cadenzo
