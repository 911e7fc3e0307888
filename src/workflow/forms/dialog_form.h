#pragma once
// What the program's small modal forms share: a form of the skin with its main menu,
// whose controls' notifications come to the form itself. Built on the stack by the
// code that needs it, run with do_modal, read out and destroyed. UI thread only.
#include "skin/form.h"

namespace cadenzo {

class DialogForm : public Form {
 public:
  DialogForm(Form* parent, Properties& properties, WStringView skin_form_name);
};

// The form's main-menu control ("MenuMain"), through which its menu items and soft
// keys appear.
void add_main_menu(Form& form);

}  // namespace cadenzo
