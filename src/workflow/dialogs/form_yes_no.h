#pragma once
// FormYesNo: a question with Yes and No. The answer is no unless Yes was chosen,
// however the form was closed; No has the focus.
#include "controls/control_button.h"
#include "controls/control_label.h"
#include "workflow/forms/dialog_form.h"

namespace cadenzo {

class FormYesNo : public DialogForm {
 public:
  FormYesNo(Form* parent, Properties& properties, WStringView question);
  int on_action(Control* sender, platform::Point where) override;
  bool answer() const { return answer_; }

 private:
  ControlLabel& text_;
  ControlButton& yes_;
  ControlButton& no_;
  bool answer_ = false;
};

// Asks modally over `parent`; true for Yes.
bool ask_yes_no(Form* parent, Properties& properties, WStringView question);

}  // namespace cadenzo
