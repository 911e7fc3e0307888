#pragma once
// Replacing a file whole. The bytes go to a temporary file beside the target, reach the
// disk (fsync), and are then renamed over the target: a reader, a crash or a full disk
// leaves the old file or the whole new one, never a part of it.
#include <filesystem>
#include <string>
#include <string_view>

namespace cadenzo::platform {

struct ReplaceOptions {
  // Added to the target's name for the temporary file, so it lies in the target's
  // folder (the rename stays on one file system) and a sweep for leftovers can know
  // it. Empty: ".tmp" and the process id.
  std::string temporary_suffix;
  // The new file's permissions, before the umask.
  unsigned mode = 0666;
  // While the file is written, a terminating signal takes the temporary file with it
  // (TemporaryFileGuard); the replacement then fails as interrupted.
  bool remove_on_signal = false;
};

struct ReplaceResult {
  int error = 0;             // the errno of the step that failed; 0 when the target was replaced
  bool interrupted = false;  // a terminating signal took the temporary file before the rename
  explicit operator bool() const { return error == 0; }
};

// Puts `bytes` in place of `target` (creating it when there is none). A temporary file
// that was there under the same name (left by an ended process with the same id) is
// replaced, a symbolic link in its place is not followed; on any failure the temporary
// file is removed and the target is as it was.
ReplaceResult replace_file(const std::filesystem::path& target, std::string_view bytes,
                           const ReplaceOptions& options = {});

}  // namespace cadenzo::platform
