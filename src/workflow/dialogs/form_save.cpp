#include "workflow/dialogs/form_save.h"

#include "base/log.h"
#include "skin/properties.h"
#include "workflow/dialogs/form_report.h"
#include "workflow/dialogs/ringtone_name.h"

namespace cadenzo {

FormSave::FormSave(Form* parent, Properties& properties, WStringView prompt, WStringView proposed_name,
                   WStringView folder)
    : DialogForm(parent, properties, u"FormSave"),
      prompt_(make<ControlLabel>(u"frmReport")),
      edit_(make<ControlEdit>(u"edtName")),
      ok_(make<ControlButton>(u"btnOk")),
      cancel_(make<ControlButton>(u"btnCancel")),
      folder_(folder) {
  prompt_.set_text(prompt);
  edit_.set_text(proposed_name);
  edit_.select_all();
  add_ok_button(ok_);
  add_cancel_button(cancel_);
  edit_.take_focus();
}

int FormSave::on_action(Control* sender, platform::Point) {
  if (sender == &ok_) {
    accept();
  } else if (sender == &cancel_) {
    name_.clear();
    close();
  }
  return 0;
}

void FormSave::accept() {
  const WString name = edit_.text();
  const NameProblem problem = check_ringtone_name(name, folder_);
  get_log() << "FormSave name=" << name << " problem=" << static_cast<int>(problem) << "\n";
  name_ = problem == NameProblem::none ? name : WString();
  switch (problem) {
    case NameProblem::empty: show_report(this, *properties(), properties()->translate(u"Empty_name", u"Empty_name")); break;
    case NameProblem::too_long:
      show_report(this, *properties(), properties()->translate(u"Too_long_name", u"Too_long_name"));
      break;
    case NameProblem::bad_character: show_report(this, *properties(), properties()->translate(u"Bad_name", u"Bad_name")); break;
    case NameProblem::none: break;
  }
  close();
}

WString ask_ringtone_name(Form* parent, Properties& properties, WStringView prompt, WStringView proposed_name,
                          WStringView folder) {
  FormSave form(parent, properties, prompt, proposed_name, folder);
  form.do_modal();
  return form.name();
}

}  // namespace cadenzo
