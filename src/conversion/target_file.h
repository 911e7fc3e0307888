#pragma once
// Where a run writes its MP3 until it is complete: a file without a name in the
// target's folder or, where the file system cannot make one, a hidden temporary file
// beside the target. Only commit() gives it the target's name, replacing an old target
// at that moment; a file never committed is gone when this goes, so nothing partial is
// left behind. One thread.
#include <memory>
#include <optional>
#include <string_view>

#include "audio/encoder/file_writer_mp3.h"
#include "base/wide_string.h"
#include "base/write_error.h"
#include "platform/system/leftover_files.h"

namespace cadenzo::conversion {

class TargetFile {
 public:
  explicit TargetFile(WString target);
  // Removes the file unless it was committed.
  ~TargetFile();
  TargetFile(const TargetFile&) = delete;
  TargetFile& operator=(const TargetFile&) = delete;

  // A file to write to was made.
  bool is_ok() const { return writer_ != nullptr; }
  // Valid while is_ok().
  FileWriterMP3& writer() { return *writer_; }
  // Puts the complete file on the disk under the target's name. False, with nothing
  // left behind, when it holds nothing or any step fails.
  bool commit();
  // A terminating signal took the temporary file (so commit() fails): the run was
  // interrupted rather than unable to write.
  bool interrupted() const { return guard_ && guard_->interrupted(); }
  // Why no file could be made or commit() failed: the first failure's cause.
  WriteError error() const;

 private:
  WString free_name_beside_target() const;

  const WString target_;
  std::unique_ptr<FileWriterMP3> writer_;
  WString temporary_;  // the hidden file's name where there is one
  WriteError error_;   // a failure outside the writer: creating, naming or renaming the file
  // While a named temporary file exists, a terminating signal removes it.
  std::optional<platform::TemporaryFileGuard> guard_;
};

// The name of the temporary file beside `target` that a run writes first: hidden, and
// carrying this process's id so that a leftover of a killed run can be told apart.
WString temporary_name_for(WStringView target, unsigned attempt);
// The writer's process id when `name` (without folder) is such a temporary file.
std::optional<long> temporary_writer(std::string_view name);
// Removes from `folder` the temporary files of runs whose process is gone; how many.
// A new TargetFile does so in its folder.
int remove_leftover_temporaries(WStringView folder);

}  // namespace cadenzo::conversion
