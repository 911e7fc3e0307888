#include "skin/registered_forms.h"

#include <algorithm>

namespace cadenzo {

namespace {
std::vector<RegisteredForm*>& forms() {
  static std::vector<RegisteredForm*> list;
  return list;
}
}  // namespace

void register_form(RegisteredForm* form) { forms().push_back(form); }

void unregister_form(RegisteredForm* form) { std::erase(forms(), form); }

const std::vector<RegisteredForm*>& registered_forms() { return forms(); }

void refresh_forms_of(const Properties* properties) {
  // A refresh may build or destroy forms: walk a copy, skipping any that left.
  const std::vector<RegisteredForm*> snapshot = forms();
  for (RegisteredForm* form : snapshot) {
    if (std::find(forms().begin(), forms().end(), form) == forms().end()) continue;
    if (form->form_properties() == properties) form->refresh();
  }
}

}  // namespace cadenzo
