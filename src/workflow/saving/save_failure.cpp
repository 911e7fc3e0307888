#include "workflow/saving/save_failure.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <fstream>

#include "base/host_path.h"
#include "conversion/output_plan.h"
#include "files/path_text.h"
#include "platform/system/host_folders.h"

namespace cadenzo {

SaveFailure explain_save_failure(WStringView target, WStringView source, double room_needed) {
  const std::string host_target = to_host_path(target);
  const std::string host_folder = to_host_path(files::folder_part(target));
  // A name the file system cannot hold (its limit per name, usually 255 bytes).
  const long name_limit = ::pathconf(host_folder.c_str(), _PC_NAME_MAX);
  const std::string name = to_host_path(files::file_part(target));
  if (name.size() > static_cast<std::size_t>(name_limit > 0 ? name_limit : NAME_MAX) ||
      host_target.size() >= PATH_MAX) {
    return SaveFailure::name_too_long;
  }
  if (!platform::is_writable_folder(host_folder)) return SaveFailure::folder_not_writable;
  if (!conversion::has_room_for(target, room_needed)) return SaveFailure::disk_full;
  std::ifstream song(to_host_path(source), std::ios::binary);
  char byte = 0;
  if (!song || !song.read(&byte, 1)) return SaveFailure::song_unreadable;
  return SaveFailure::other;
}

WStringView save_failure_key(SaveFailure failure) {
  switch (failure) {
    case SaveFailure::folder_not_writable: return u"Folder_not_writable";
    case SaveFailure::disk_full: return u"Disk_full";
    case SaveFailure::song_unreadable: return u"Song_unreadable";
    case SaveFailure::name_too_long: return u"Name_too_long_for_disk";
    case SaveFailure::other: break;
  }
  return u"Can't_make_ringtone";
}

}  // namespace cadenzo
