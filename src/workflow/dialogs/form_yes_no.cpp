/*
 * Asks a yes-or-no question modally. Yes and No are registered as the form's OK and Cancel
 * buttons, and on_action records which one was pressed before it closes the form. ask_yes_no reads
 * the answer after do_modal returns.
 */
#include "workflow/dialogs/form_yes_no.h"

namespace cadenzo {

FormYesNo::FormYesNo(Form* parent, Properties& properties, WStringView question)
    : DialogForm(parent, properties, u"FormYesNo"),
      text_(make<ControlLabel>(u"frmReport")),
      yes_(make<ControlButton>(u"btnYes")),
      no_(make<ControlButton>(u"btnNo")) {
  text_.set_text(question);
  add_ok_button(yes_);
  add_cancel_button(no_);
  // Yes gives something up: a slip of Enter must not say it.
  no_.take_focus();
}

int FormYesNo::on_action(Control* sender, platform::Point) {
  if (sender != &yes_ && sender != &no_) return 0;
  answer_ = sender == &yes_;
  close();
  return 0;
}

bool ask_yes_no(Form* parent, Properties& properties, WStringView question) {
  FormYesNo form(parent, properties, question);
  form.do_modal();
  return form.answer();
}

}  // namespace cadenzo
