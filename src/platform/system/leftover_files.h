#pragma once
// Temporary files that a killed process leaves behind, and the guard that lets a
// terminating signal take a live one with it. A temporary file of ours carries its
// writer's process id in its name, so another process can tell a leftover (the
// writer is gone) from a file still being written.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace cadenzo::platform {

// True when no process with this id runs any more.
bool process_is_gone(long pid);

// The writer's process id when `name` (a file name without folder) is one of ours;
// nothing when it is not.
using WriterOf = std::function<std::optional<long>(std::string_view name)>;

// Removes from `folder` (not its subfolders) the files that `writer_of` claims and
// whose writer is gone; returns how many went. Files of live writers, files it does not
// claim and a folder that cannot be read are left alone.
int remove_leftover_files(const std::filesystem::path& folder, const WriterOf& writer_of);

// The process id that `name` carries after `prefix` ("Settings.ini.tmp" claims
// "Settings.ini.tmp4711"), when the rest of the name is a number.
std::optional<long> pid_after_prefix(std::string_view name, std::string_view prefix);

// While a guard lives, SIGTERM, SIGINT and SIGHUP first remove its file. A handler the
// process had before (one that ends the run in its own way) then runs as it would have;
// where there was none the signal ends the process as it always does. Any thread.
class TemporaryFileGuard {
 public:
  explicit TemporaryFileGuard(const std::filesystem::path& file);
  ~TemporaryFileGuard();
  TemporaryFileGuard(const TemporaryFileGuard&) = delete;
  TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

  // The file is renamed or deleted by its owner: nothing to remove any more.
  void release();
  // A terminating signal came while this guard held the file and removed it (when it
  // was there): a later step that needs it, its rename, fails because the run was
  // interrupted. Until release().
  bool interrupted() const;

 private:
  int slot_ = -1;
};

}  // namespace cadenzo::platform
