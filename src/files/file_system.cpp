/*
 * Implements the file helpers on POSIX calls and std::filesystem, each converting device paths to
 * host paths first. file_info reduces stat to device-style attributes. The other helpers create,
 * delete, rename and compare files, measure free space, or open a file with the desktop. Failures
 * appear in the return values, errno or last_error, and the log.
 */
#include "files/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "base/host_path.h"
#include "base/log.h"
#include "files/path_text.h"
#include "platform/desktop/desktop_open.h"

namespace cadenzo::files {

namespace fs = std::filesystem;

FileInfo file_info(WStringView path) {
  FileInfo info;
  info.path = WString(path);
  struct stat st {};
  // On failure attributes stay no_attributes, so exists() is false, and errno is kept in
  // last_error.
  if (::stat(to_host_path(strip_separator(path)).c_str(), &st) != 0) {
    info.last_error = errno;
    return info;
  }
  std::uint32_t attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= attribute_directory;
  // Read-only follows only the owner's write bit.
  if (!(st.st_mode & S_IWUSR)) attributes |= attribute_read_only;
  info.attributes = attributes ? attributes : attribute_normal;
  // Larger files report only their low 32 bits.
  info.size = static_cast<std::uint32_t>(st.st_size & 0xFFFFFFFF);
  return info;
}

void create_folders(WStringView path) {
  const WString expanded = expand(path);
  if (expanded.empty()) return;
  const WString above = parent(expanded);
  // Recurses to the topmost folder first, stopping when parent() no longer shortens the path.
  if (above != expanded) create_folders(above);
  const WString folder = strip_separator(expanded);
  std::error_code error;
  // A folder that already exists gives false here; each attempt is only logged.
  const bool created = !folder.empty() && fs::create_directory(to_host_path(folder), error);
  get_log() << "CreateDirectoryW {" << folder << "} result=" << created << "\n";
}

bool delete_file(WStringView path) { return ::unlink(to_host_path(path).c_str()) == 0; }

double free_space(WStringView path) {
  WString place = expand(path);
  // A file, or a path not yet made, is measured by the volume of its folder.
  if (!file_info(place).is_folder()) place = folder_part(place);
  struct statvfs info {};
  if (::statvfs(place.empty() ? "." : to_host_path(place).c_str(), &info) != 0) return 0.0;
  // f_bavail counts only the blocks available to an unprivileged caller, in f_frsize units.
  return static_cast<double>(info.f_bavail) * static_cast<double>(info.f_frsize);
}

bool execute_file(WStringView path, WStringView parameters) {
  const WString expanded = expand(path);
  // `parameters` is only logged; the desktop opener gets the path alone.
  get_log() << "execute_file(" << expanded << "} {" << parameters << ")\n";
  return platform::open_with_desktop(to_host_path(expanded));
}

bool create_new_file(WStringView path) {
  // O_EXCL makes an existing name fail with EEXIST, which TargetFile reads from errno.
  const int fd = ::open(to_host_path(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool replace_file(WStringView from, WStringView to) {
  return ::rename(to_host_path(from).c_str(), to_host_path(to).c_str()) == 0;
}

bool same_file(WStringView a, WStringView b) {
  std::error_code error;
  // A missing file sets `error`, and the pair then does not count as one file.
  return fs::equivalent(to_host_path(a), to_host_path(b), error) && !error;
}

}  // namespace cadenzo::files
