/*
 * Turns the ways a cut can fail into the command line's words and exit codes. write_error_text
 * names a WriteError's kind and adds the system's text for its error number. target_problem_text
 * words each TargetProblem with the target as the terminal shows it and the format's extension.
 * target_problem_exit_code maps the same problems to the audio commands' exit codes. Text and code
 * are chosen in separate switches, so a problem missing from one gets an empty message or
 * exit_write_failed.
 */
#include "cli/cut_messages.h"

#include <cstring>

#include "audio/ffmpeg/ffmpeg_module.h"
#include "cli/audio_commands.h"
#include "cli/registry_command.h"
#include "platform/system/utf.h"

namespace cadenzo::cli {

// Each kind gets one fixed phrase; none and other share the fallback, so a WriteError that reports
// no kind still reads as a failure.
std::string write_error_text(const WriteError& error) {
  std::string text;
  switch (error.kind()) {
    case WriteErrorKind::disk_full: text = "the disk is full"; break;
    case WriteErrorKind::quota: text = "your disk quota is used up"; break;
    case WriteErrorKind::file_too_large: text = "the file would pass the file-size limit"; break;
    case WriteErrorKind::permission: text = "the folder or the file may not be written to"; break;
    case WriteErrorKind::read_only: text = "the disk is read-only"; break;
    case WriteErrorKind::no_folder: text = "its folder is gone"; break;
    case WriteErrorKind::name_too_long: text = "the name is too long for the disk"; break;
    case WriteErrorKind::interrupted: text = "interrupted"; break;
    case WriteErrorKind::none:
    case WriteErrorKind::other: text = "the encoder or the system failed"; break;
  }
  // An error number of 0 adds nothing. Any other number appends the system's own wording in
  // parentheses, e.g. "the disk is full (" followed by strerror's text and ")".
  if (error.error_number() != 0) text += std::string(" (") + std::strerror(error.error_number()) + ")";
  return text;
}

std::string target_problem_text(conversion::TargetProblem problem, const std::string& shown, OutputFormat format) {
  using conversion::TargetProblem;
  const std::string extension = platform::utf16_to_utf8(extension_of(format));
  switch (problem) {
    // none has no message and breaks out to the empty string returned at the end.
    case TargetProblem::none: break;
    case TargetProblem::format_unavailable:
      // The reason the module failed to load comes from the ffmpeg module and is passed on
      // unchanged.
      return "cannot write " + extension + " files: FFmpeg's module did not load (" + ffmpeg::module_failure() + ")";
    case TargetProblem::is_source: return "'" + shown + "' is the source itself; choose another name";
    case TargetProblem::wrong_extension:
      return "'" + shown + "' does not end in ." + extension +
             ", the format being written (--format chooses mp3, m4r or ogg)";
    case TargetProblem::too_short: return "a ringtone must be longer than half a second";
    case TargetProblem::is_folder: return "'" + shown + "' is a folder";
    case TargetProblem::no_folder: return "the folder of '" + shown + "' does not exist";
    case TargetProblem::exists: return "'" + shown + "' exists; add --force to replace it";
    case TargetProblem::too_long_for_iphone: return "an iPhone refuses ring tones longer than 40 s";
    case TargetProblem::no_room: return "not enough free space for '" + shown + "'";
  }
  return {};
}

int target_problem_exit_code(conversion::TargetProblem problem) {
  using conversion::TargetProblem;
  switch (problem) {
    // Grouping: a refused target gives 5, a wrong extension counts as bad arguments (2), a
    // fragment that is too short counts as a bad range (4), and every other problem falls through
    // to 3.
    case TargetProblem::none: return exit_ok;
    case TargetProblem::is_source:
    case TargetProblem::exists: return exit_refused;
    case TargetProblem::wrong_extension: return exit_usage;
    case TargetProblem::too_short: return exit_bad_range;
    case TargetProblem::format_unavailable:
    case TargetProblem::is_folder:
    case TargetProblem::no_folder:
    case TargetProblem::too_long_for_iphone:
    case TargetProblem::no_room: break;
  }
  return exit_write_failed;
}

}  // namespace cadenzo::cli
