/*
 * Runs the modal form for typing a fragment's start and end times, and returns them only when both
 * pass check_typed_times. The constructor shows the given borders in the two edit boxes. OK goes
 * through accept, which checks both texts against the song's length. On a refusal, problem_text
 * builds a translated explanation, the report is shown and the focus goes back to the box at
 * fault. Success stores the checked span in accepted_ and closes; Cancel resets it, so
 * ask_fragment_times returns nothing unless OK succeeded.
 */
#include "workflow/dialogs/form_times.h"

#include "base/fill_in.h"
#include "base/log.h"
#include "base/time_text.h"
#include "skin/properties.h"
#include "workflow/dialogs/form_report.h"

namespace cadenzo {

FormTimes::FormTimes(Form* parent, Properties& properties, TimeSpan borders, double song_seconds)
    : DialogForm(parent, properties, u"FormTimes"),
      from_(make<ControlEdit>(u"edtFrom")),
      to_(make<ControlEdit>(u"edtTo")),
      ok_(make<ControlButton>(u"btnOk")),
      cancel_(make<ControlButton>(u"btnCancel")),
      song_seconds_(song_seconds) {
  // Both boxes get the same setup; each pair holds a pointer to the box and the seconds it starts
  // with.
  for (auto [edit, seconds] : {std::pair{&from_, borders.from}, std::pair{&to_, borders.to}}) {
    edit->set_text(format_time(seconds));
    edit->set_select_all_on_focus(true);
    edit->select_all();
  }
  add_ok_button(ok_);
  add_cancel_button(cancel_);
  from_.take_focus();
}

int FormTimes::on_action(Control* sender, platform::Point) {
  if (sender == &ok_) {
    accept();
  } else if (sender == &cancel_) {
    accepted_.reset();
    close();
  }
  return 0;
}

WString FormTimes::problem_text(TimesProblem problem) const {
  Properties& skin = *properties();
  const auto text = [&](WStringView key) { return skin.translate(key, key); };
  // Wraps what was typed in typographic quotes, so the report shows the text exactly as entered.
  const auto quoted = [](const WString& typed) { return u"\u201C" + typed + u"\u201D"; };
  switch (problem) {
    case TimesProblem::from_not_a_time: return fill_in(text(u"Time_not_valid"), quoted(from_.text()));
    case TimesProblem::to_not_a_time: return fill_in(text(u"Time_not_valid"), quoted(to_.text()));
    case TimesProblem::from_outside:
      // This message takes two fill-ins: the typed text, and the song's length formatted as a
      // time.
      return fill_in(text(u"Time_outside_song"), quoted(from_.text()), format_time(song_seconds_));
    case TimesProblem::to_outside:
      return fill_in(text(u"Time_outside_song"), quoted(to_.text()), format_time(song_seconds_));
    case TimesProblem::end_too_soon: return text(u"Time_end_too_soon");
    case TimesProblem::none: break;
  }
  return {};
}

void FormTimes::accept() {
  const TypedTimes typed = check_typed_times(from_.text(), to_.text(), song_seconds_);
  get_log() << "FormTimes from=" << from_.text() << " to=" << to_.text()
            << " problem=" << static_cast<int>(typed.problem) << "\n";
  if (typed.problem != TimesProblem::none) {
    show_report(this, *properties(), problem_text(typed.problem));
    // Back to the box at fault, its text as typed and all of it selected.
    ControlEdit& at_fault =
        typed.problem == TimesProblem::from_not_a_time || typed.problem == TimesProblem::from_outside ? from_ : to_;
    at_fault.take_focus();
    at_fault.select_all();
    return;
  }
  accepted_ = typed.times;
  close();
}

std::optional<TimeSpan> ask_fragment_times(Form* parent, Properties& properties, TimeSpan borders,
                                           double song_seconds) {
  FormTimes form(parent, properties, borders, song_seconds);
  form.do_modal();
  return form.accepted();
}

}  // namespace cadenzo
