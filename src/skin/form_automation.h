#pragma once
// The forms as scripts see them: the innermost modal form's skin name, and its
// controls by name (the first visible one, panels searched too). Installed once at
// start-up; tests install it themselves. UI thread only.
#include "platform/script/automation.h"

namespace cadenzo {

class FormAutomation : public platform::Automation {
 public:
  std::u16string modal_form_name() override;
  std::optional<platform::ControlSnapshot> find_control(std::u16string_view name) override;
};

// Makes the forms reachable by scripts.
void install_form_automation();

}  // namespace cadenzo
