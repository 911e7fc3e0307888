#include "conversion/check_target.h"

#include "conversion/output_plan.h"
#include "files/file_system.h"
#include "files/path_text.h"

namespace cadenzo::conversion {

TargetProblem check_target(const TargetPlan& plan) {
  if (!format_available(plan.format)) return TargetProblem::format_unavailable;
  // The letter case counts for nothing, as on the device's file systems; a link or
  // another spelling of the song is caught by its identity.
  if (files::same_path(plan.target, plan.source) || files::same_file(plan.target, plan.source)) {
    return TargetProblem::is_source;
  }
  const files::FileInfo info = files::file_info(plan.target);
  if (info.is_folder()) return TargetProblem::is_folder;
  if (format_named(files::extension(plan.target)) != plan.format) return TargetProblem::wrong_extension;
  if (plan.seconds && *plan.seconds <= shortest_ringtone) return TargetProblem::too_short;
  const WString folder = files::folder_part(plan.target);
  if (!folder.empty() && !files::file_info(folder).is_folder()) return TargetProblem::no_folder;
  if (info.exists() && !plan.may_replace) return TargetProblem::exists;
  if (plan.format == OutputFormat::m4r && plan.seconds && *plan.seconds > iphone_longest_ringtone &&
      !plan.long_m4r_wanted) {
    return TargetProblem::too_long_for_iphone;
  }
  if (plan.bytes_needed && !has_room_for(plan.target, *plan.bytes_needed)) return TargetProblem::no_room;
  return TargetProblem::none;
}

}  // namespace cadenzo::conversion
