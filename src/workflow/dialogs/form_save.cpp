/*
 * Runs the modal prompt for a ringtone's name and turns its outcome into a string. The constructor
 * fills the label and the edit box and registers OK and Cancel. on_action sends OK to accept,
 * which checks the typed name against the folder and extension. A good name is stored in name_ and
 * the form closes; a refused one is reported and the user goes back to the box. Cancel, and Back
 * in an empty box on a Smartphone, clear name_ before closing, so an empty name means nothing is
 * to be saved. ask_ringtone_name builds the form on the stack, runs it and reads name_ afterwards.
 */
#include "workflow/dialogs/form_save.h"

#include "base/capabilities.h"
#include "base/log.h"
#include "skin/properties.h"
#include "workflow/dialogs/form_report.h"
#include "workflow/dialogs/ringtone_name.h"

namespace cadenzo {

namespace {

// The language key of the report that explains a refused name.
WStringView report_key(NameProblem problem) {
  // Maps each refusal to a language key. accept calls this only when there is a problem, so the
  // empty view for none is never shown.
  switch (problem) {
    case NameProblem::empty: return u"Empty_name";
    case NameProblem::too_long: return u"Too_long_name";
    case NameProblem::bad_character: return u"Bad_name";
    case NameProblem::none: break;
  }
  return {};
}

}  // namespace

FormSave::FormSave(Form* parent, Properties& properties, WStringView prompt, WStringView proposed_name,
                   WStringView folder, WStringView extension)
    : DialogForm(parent, properties, u"FormSave"),
      prompt_(make<ControlLabel>(u"frmReport")),
      edit_(make<ControlEdit>(u"edtName")),
      ok_(make<ControlButton>(u"btnOk")),
      cancel_(make<ControlButton>(u"btnCancel")),
      folder_(folder),
      extension_(extension) {
  prompt_.set_text(prompt);
  edit_.set_text(proposed_name);
  // Selected so that the first keystroke replaces the proposed name instead of adding to it.
  edit_.select_all();
  add_ok_button(ok_);
  add_cancel_button(cancel_);
  edit_.take_focus();
}

int FormSave::on_action(Control* sender, platform::Point) {
  if (sender == &ok_) {
    accept();
  } else if (sender == &cancel_) {
    // Cleared so that name() reports nothing to save after Cancel.
    name_.clear();
    close();
  }
  return 0;
}

void FormSave::accept() {
  const WString name = edit_.text();
  const NameProblem problem = check_ringtone_name(name, folder_, extension_);
  get_log() << "FormSave name=" << name << " problem=" << static_cast<int>(problem) << "\n";
  if (problem != NameProblem::none) {
    // Back to the name as typed, all of it selected, for the user to mend.
    name_.clear();
    const WStringView key = report_key(problem);
    // The key is also the fallback text, used when the language has no entry for it.
    show_report(this, *properties(), properties()->translate(key, key));
    edit_.take_focus();
    edit_.select_all();
    return;
  }
  name_ = name;
  close();
}

bool FormSave::on_key_down(Key key) {
  // The base form handles the key first; only keys it leaves alone reach the Smartphone Back rule.
  if (DialogForm::on_key_down(key)) return true;
  // The Smartphone's Back in an empty box: nothing left to delete, so it leaves.
  if (key == Key::backspace && static_capability_is_smartphone() && edit_.text().empty()) {
    name_.clear();
    close();
    return true;
  }
  return false;
}

WString ask_ringtone_name(Form* parent, Properties& properties, WStringView prompt, WStringView proposed_name,
                          WStringView folder, WStringView extension) {
  FormSave form(parent, properties, prompt, proposed_name, folder, extension);
  form.do_modal();
  // Read after do_modal returns, while the form still exists; empty after Cancel or Back.
  return form.name();
}

}  // namespace cadenzo
