#pragma once
// FormReport: a message and an OK button. The text comes ready-made (translated).
#include "controls/control_button.h"
#include "controls/control_label.h"
#include "workflow/forms/dialog_form.h"

namespace cadenzo {

class FormReport : public DialogForm {
 public:
  FormReport(Form* parent, Properties& properties, WStringView text);
  int on_action(Control* sender, platform::Point where) override;

 private:
  ControlLabel& text_;
  ControlButton& ok_;
};

// Shows `text` modally over `parent`.
void show_report(Form* parent, Properties& properties, WStringView text);

}  // namespace cadenzo
