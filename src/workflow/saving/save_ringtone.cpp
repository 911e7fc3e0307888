#include "workflow/saving/save_ringtone.h"

#include "base/fill_in.h"
#include "base/log.h"
#include "base/time_text.h"
#include "conversion/check_target.h"
#include "conversion/output_plan.h"
#include "files/display_path.h"
#include "files/file_system.h"
#include "files/path_text.h"
#include "skin/properties.h"
#include "workflow/dialogs/form_converting.h"
#include "workflow/dialogs/form_report.h"
#include "workflow/dialogs/form_save.h"
#include "workflow/dialogs/form_yes_no.h"
#include "workflow/saving/assign_ringtone.h"
#include "workflow/saving/ringtone_folder.h"
#include "workflow/saving/save_failure.h"

namespace cadenzo {

namespace {

// The folder as the prompt shows it: a line may break after any separator (a
// zero-width space follows each), so a long path wraps between its folders.
WString breakable_path(WStringView folder) {
  WString shown;
  for (char16_t c : folder) {
    shown += c;
    if (c == u'\\' || c == u'/') shown += u'\u200B';
  }
  return shown;
}

}  // namespace

WString save_ringtone(Form& main, Properties& skin, const SaveRequest& request) {
  // Said before a name is asked for, which could not be used.
  if (!format_available(request.options.format)) {
    get_log() << "save_ringtone format unavailable: " << extension_of(request.options.format) << "\n";
    show_report(&main, skin, skin.translate(u"Format_unavailable", u"Format_unavailable"));
    return {};
  }
  const WString folder = ringtone_folder();
  files::create_folders(folder);
  const WStringView extension = extension_of(request.options.format);
  const WString proposal = conversion::make_unique_path(folder, files::base_name(request.source), extension);
  const WString prompt = (request.assign ? skin.translate(u"Ringtone_will_be_assigned", u"Ringtone_will_be_assigned")
                                         : skin.translate(u"Ringtone_will_be_saved", u"Ringtone_will_be_saved")) +
                         u" " + breakable_path(files::display_path(folder));
  const WString name = ask_ringtone_name(&main, skin, prompt, files::base_name(proposal), folder, extension);
  if (name.empty()) return {};

  const WString target = files::join(folder, name + u"." + WString(extension));
  const auto report = [&](WStringView key) {
    get_log() << "save_ringtone refused or failed: " << key << "\n";
    show_report(&main, skin, fill_in(skin.translate(key, key), files::display_path(folder)));
  };
  // The fragment's length as the question about a long M4R shows it.
  double shown_seconds = 0;
  // Asked until the plan passes: a refusal is reported, a question asked once.
  const auto passes = [&](conversion::TargetPlan& plan) {
    for (;;) {
      const conversion::TargetProblem problem = conversion::check_target(plan);
      if (problem == conversion::TargetProblem::none) return true;
      if (problem == conversion::TargetProblem::exists) {
        if (!ask_yes_no(&main, skin,
                        fill_in(skin.translate(u"Replace_existing_file", u"Replace_existing_file"),
                                u"\u201C" + files::display_name(target) + u"\u201D"))) {
          return false;
        }
        plan.may_replace = true;
      } else if (problem == conversion::TargetProblem::too_long_for_iphone) {
        if (!ask_yes_no(&main, skin,
                        fill_in(skin.translate(u"M4R_too_long", u"M4R_too_long"), format_time(shown_seconds)))) {
          return false;
        }
        plan.long_m4r_wanted = true;
      } else {
        report(target_problem_key(problem));
        return false;
      }
    }
  };
  // The name first, before the song is opened; then its length and size.
  conversion::TargetPlan plan{.source = request.source, .target = target, .format = request.options.format};
  if (!passes(plan)) return {};

  conversion::Outcome outcome = conversion::Outcome::write_failed;
  WriteError error;
  {
    FormConverting converting = request.times
                                    ? FormConverting(&main, skin, request.source, target, *request.times)
                                    : FormConverting(&main, skin, request.source, target, request.left, request.right);
    converting.set_options(request.options);
    // Without its song nothing is written, and the run says why.
    if (converting.seconds() > 0) {
      plan.seconds = converting.seconds();
      // Rounded up, so the figure never looks within the limit it is asked about.
      shown_seconds = static_cast<double>(converting.tenths_rounded_up()) / 10;
      plan.bytes_needed = converting.bytes_needed();
      if (!passes(plan)) return {};
    }
    if (!converting.run_conversion()) return {};
    outcome = converting.outcome();
    error = converting.write_error();
  }
  switch (outcome) {
    case conversion::Outcome::written: break;
    case conversion::Outcome::format_unavailable:
      report(target_problem_key(conversion::TargetProblem::format_unavailable));
      return {};
    case conversion::Outcome::write_failed: report(write_error_key(error)); return {};
    case conversion::Outcome::stopped:
    case conversion::Outcome::unusable: report(unusable_song_key(request.source)); return {};
  }
  // Say what was made: the form returns to the save panel, which looks as it did before.
  const WString made = files::display_name(target);
  if (request.assign) {
    assign_ringtone(target);
    show_report(&main, skin, fill_in(skin.translate(u"Ringtone_set", u"Ringtone_set"), made));
  } else {
    show_report(&main, skin, fill_in(skin.translate(u"Saved_as", u"Saved_as"), made, files::display_path(folder)));
  }
  return target;
}

}  // namespace cadenzo
