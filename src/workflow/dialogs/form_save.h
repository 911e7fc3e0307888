#pragma once
// FormSave: asks for the ringtone's name. The prompt names the folder; the proposed
// name is in the edit box, all of it selected, with the focus. OK checks the name
// (ringtone_name.h): a rejected name is explained in a FormReport, then the prompt
// stays with the name as typed, all of it selected. On a Smartphone, Back in an empty
// box leaves the prompt.
#include "controls/control_button.h"
#include "controls/control_label.h"
#include "controls/edit/control_edit.h"
#include "workflow/forms/dialog_form.h"

namespace cadenzo {

class FormSave : public DialogForm {
 public:
  // `extension` is the one the file will get, without its dot.
  FormSave(Form* parent, Properties& properties, WStringView prompt, WStringView proposed_name, WStringView folder,
           WStringView extension);
  int on_action(Control* sender, platform::Point where) override;
  bool on_key_down(Key key) override;
  // The accepted name; empty when nothing is to be saved.
  const WString& name() const { return name_; }

 private:
  void accept();

  ControlLabel& prompt_;
  ControlEdit& edit_;
  ControlButton& ok_;
  ControlButton& cancel_;
  WString folder_;
  WString extension_;
  WString name_;
};

// Asks modally over `parent`; the accepted name or empty.
WString ask_ringtone_name(Form* parent, Properties& properties, WStringView prompt, WStringView proposed_name,
                          WStringView folder, WStringView extension);

}  // namespace cadenzo
