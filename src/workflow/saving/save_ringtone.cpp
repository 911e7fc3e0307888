#include "workflow/saving/save_ringtone.h"

#include "base/fill_in.h"
#include "base/log.h"
#include "base/time_text.h"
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

// The target reaches the source: the same path in any letter case, or, through a
// link or another spelling, the same file.
bool is_source(WStringView target, WStringView source) {
  return files::same_path(target, source) || files::same_file(target, source);
}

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
  if (is_source(target, request.source)) {
    show_report(&main, skin, skin.translate(u"Same_name", u"Same_name"));
    return {};
  }
  if (files::file_info(target).exists() &&
      !ask_yes_no(&main, skin,
                  fill_in(skin.translate(u"Replace_existing_file", u"Replace_existing_file"),
                          u"\u201C" + files::display_name(target) + u"\u201D"))) {
    return {};
  }

  conversion::Outcome outcome = conversion::Outcome::write_failed;
  double bytes_needed = 0;
  {
    FormConverting converting = request.times
                                    ? FormConverting(&main, skin, request.source, target, *request.times)
                                    : FormConverting(&main, skin, request.source, target, request.left, request.right);
    converting.set_options(request.options);
    if (request.options.format == OutputFormat::m4r && converting.seconds() > iphone_longest_ringtone &&
        !ask_yes_no(&main, skin,
                    fill_in(skin.translate(u"M4R_too_long", u"M4R_too_long"),
                            format_time(static_cast<double>(converting.tenths_rounded_up()) / 10)))) {
      return {};
    }
    bytes_needed = converting.bytes_needed();
    if (converting.has_room()) {
      if (!converting.run_conversion()) return {};
      outcome = converting.outcome();
    } else {
      get_log() << "save_ringtone not enough free space for " << target << "\n";
    }
  }
  if (outcome == conversion::Outcome::format_unavailable) {
    show_report(&main, skin, skin.translate(u"Format_unavailable", u"Format_unavailable"));
    return {};
  }
  if (outcome != conversion::Outcome::written) {
    // Each cause in its own words, so the user knows what to change.
    const SaveFailure why = explain_save_failure(target, request.source, bytes_needed);
    const WStringView key = save_failure_key(why);
    get_log() << "save_ringtone failed: " << key << "\n";
    show_report(&main, skin, fill_in(skin.translate(key, key), files::display_path(folder)));
    return {};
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
