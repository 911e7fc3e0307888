#pragma once
// FormTimes: the fragment's borders typed. "edtFrom" and "edtTo" open holding the
// borders as times are shown, all of each selected, so typing replaces it; focusing a
// box by a tap, Tab or Down selects all of it again. OK checks both (typed_times.h): a
// refusal is explained in a FormReport and the form stays open with the text as it
// was typed; accepted times are exact to the millisecond. Cancel changes nothing.
#include <optional>

#include "audio/core/sample_span.h"
#include "controls/control_button.h"
#include "controls/edit/control_edit.h"
#include "workflow/dialogs/typed_times.h"
#include "workflow/forms/dialog_form.h"

namespace cadenzo {

class FormTimes : public DialogForm {
 public:
  FormTimes(Form* parent, Properties& properties, TimeSpan borders, double song_seconds);
  int on_action(Control* sender, platform::Point where) override;
  // The borders accepted with OK; nothing after Cancel.
  const std::optional<TimeSpan>& accepted() const { return accepted_; }

 private:
  void accept();
  WString problem_text(TimesProblem problem) const;

  ControlEdit& from_;
  ControlEdit& to_;
  ControlButton& ok_;
  ControlButton& cancel_;
  const double song_seconds_;
  std::optional<TimeSpan> accepted_;
};

// Asks modally over `parent`; the typed borders, or nothing when the user cancelled.
std::optional<TimeSpan> ask_fragment_times(Form* parent, Properties& properties, TimeSpan borders, double song_seconds);

}  // namespace cadenzo
