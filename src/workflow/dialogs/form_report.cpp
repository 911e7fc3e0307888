/*
 * Shows a ready-made text over a parent form with one button, and blocks until it closes.
 */
#include "workflow/dialogs/form_report.h"

namespace cadenzo {

FormReport::FormReport(Form* parent, Properties& properties, WStringView text)
    : DialogForm(parent, properties, u"FormReport"),
      text_(make<ControlLabel>(u"frmReport")),
      ok_(make<ControlButton>(u"btnOk")) {
  text_.set_text(text);
  add_ok_button(ok_);
  // The same button is registered as both OK and cancel, so one handler closes the form.
  add_cancel_button(ok_);
}

int FormReport::on_action(Control* sender, platform::Point) {
  if (sender == &ok_) close();
  return 0;
}

void show_report(Form* parent, Properties& properties, WStringView text) {
  FormReport report(parent, properties, text);
  report.do_modal();
}

}  // namespace cadenzo
