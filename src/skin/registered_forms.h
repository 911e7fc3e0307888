#pragma once
// Every live form, in order of construction, so that a skin or language change can
// reach them all. Forms add themselves when built and leave when destroyed.
#include <vector>

namespace cadenzo {

class Properties;

class RegisteredForm {
 public:
  virtual ~RegisteredForm() = default;
  // The skin the form reads through.
  virtual Properties* form_properties() const = 0;
  // Re-reads everything from the skin and the language.
  virtual void refresh() = 0;
};

void register_form(RegisteredForm* form);
void unregister_form(RegisteredForm* form);
const std::vector<RegisteredForm*>& registered_forms();

// Calls refresh on every registered form reading through `properties`, in order.
void refresh_forms_of(const Properties* properties);

}  // namespace cadenzo
