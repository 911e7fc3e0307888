/*
 * Maps each reason a save failed to the language key for the user's report: write errors and
 * target problems through switches, and a song that gave nothing by testing whether its file still
 * yields a byte.
 */
#include "workflow/saving/save_failure.h"

#include <fstream>

#include "base/host_path.h"

namespace cadenzo {

WStringView write_error_key(const WriteError& error) {
  switch (error.kind()) {
    case WriteErrorKind::disk_full: return u"Disk_full";
    case WriteErrorKind::quota: return u"Disk_quota_full";
    case WriteErrorKind::file_too_large: return u"File_too_large";
    case WriteErrorKind::permission: return u"Folder_not_writable";
    case WriteErrorKind::read_only: return u"Disk_read_only";
    case WriteErrorKind::no_folder: return u"Folder_gone";
    case WriteErrorKind::name_too_long: return u"Name_too_long_for_disk";
    // None, interrupted and other fall out of the switch to the general write-failure key.
    case WriteErrorKind::none:
    case WriteErrorKind::interrupted:
    case WriteErrorKind::other: break;
  }
  return u"Write_failed";
}

WStringView target_problem_key(conversion::TargetProblem problem) {
  using conversion::TargetProblem;
  switch (problem) {
    case TargetProblem::format_unavailable: return u"Format_unavailable";
    case TargetProblem::is_source: return u"Same_name";
    case TargetProblem::wrong_extension: return u"Bad_name";
    case TargetProblem::too_short: return u"Too_short_fragment";
    case TargetProblem::is_folder: return u"Name_is_folder";
    case TargetProblem::no_folder: return u"Folder_gone";
    case TargetProblem::exists: return u"Replace_existing_file";
    case TargetProblem::too_long_for_iphone: return u"M4R_too_long";
    case TargetProblem::no_room: return u"Disk_full";
    // With no specific problem named, the general text is used.
    case TargetProblem::none: break;
  }
  return u"Can't_make_ringtone";
}

WStringView unusable_song_key(WStringView source) {
  // Reading one byte tells apart a song that is gone, cannot be opened or is empty
  // (Song_unreadable) from a readable one that still produced nothing to convert (the general
  // text).
  std::ifstream song(to_host_path(source), std::ios::binary);
  char byte = 0;
  if (!song || !song.read(&byte, 1)) return u"Song_unreadable";
  return u"Can't_make_ringtone";
}

}  // namespace cadenzo
