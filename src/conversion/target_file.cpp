/*
 * Keeps a run's MP3 nameless or hidden until commit. The constructor first clears leftovers of
 * dead runs from the target's folder. It then tries an unnamed file in that folder, and otherwise
 * creates a hidden ".NAME.PID-TAG.part" file, guarded against terminating signals. commit() gives
 * the file the target's name by linking or renaming it. error() reports an interruption first,
 * then the first failure recorded outside the writer, then the writer's own error.
 */
#include "conversion/target_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "base/host_path.h"
#include "base/log.h"
#include "files/file_system.h"
#include "files/path_text.h"

namespace cadenzo::conversion {

WString temporary_name_for(WStringView target, unsigned attempt) {
  static thread_local std::minstd_rand random{std::random_device{}()};
  // Mixes the attempt number into the random tag so that each retry in a loop draws a different
  // name.
  const unsigned tag = static_cast<unsigned>(random()) ^ (attempt * 2654435761u);
  char text[32];
  std::snprintf(text, sizeof text, "%ld-%08x", static_cast<long>(getpid()), tag);
  // For example, a target "Rings\\a.mp3" becomes "Rings\\.a.mp3.PID-TAG.part" in the same folder.
  return files::folder_part(target) + u"." + files::file_part(target) + u"." + to_wide(text) + u".part";
}

std::optional<long> temporary_writer(std::string_view name) {
  // "." NAME "." PID "-" 8 hex digits ".part"
  constexpr std::string_view suffix = ".part";
  // Needs a leading dot and the ".part" ending, or it is not a temporary name.
  if (name.size() < 1 + suffix.size() || name.front() != '.' || !name.ends_with(suffix)) return std::nullopt;
  name.remove_suffix(suffix.size());
  const std::size_t dash = name.rfind('-');
  // The last dot before the dash ends the target's name, and the process id lies between that dot
  // and the dash.
  const std::size_t dot = name.rfind('.', dash);
  // A dot at 0 is the leading dot itself, which would leave no name between the leading dot and
  // the id.
  if (dash == std::string_view::npos || dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string_view tag = name.substr(dash + 1);
  // The tag must be exactly eight lowercase hex digits, as temporary_name_for writes it.
  if (tag.size() != 8 || tag.find_first_not_of("0123456789abcdef") != std::string_view::npos) return std::nullopt;
  return platform::pid_after_prefix(name.substr(0, dash), name.substr(0, dot + 1));
}

int remove_leftover_temporaries(WStringView folder) {
  // temporary_writer decides which names count as a run's temporary files and yields their process
  // ids.
  const int removed = platform::remove_leftover_files(to_host_path(folder), temporary_writer);
  if (removed > 0)
    get_log() << "conversion::remove_leftover_temporaries folder=" << folder << " removed=" << removed << "\n";
  return removed;
}

TargetFile::TargetFile(WString target) : target_(std::move(target)) {
  remove_leftover_temporaries(files::folder_part(target_));
  // Without a name even a killed process leaves nothing behind.
  writer_ = std::make_unique<FileWriterMP3>(files::folder_part(target_), FileWriterMP3::Unnamed{});
  if (writer_->is_ok()) return;
  writer_.reset();
  int create_error = 0;
  // Up to 100 random names are tried, stopping at the first one created.
  for (unsigned attempt = 0; attempt < 100 && temporary_.empty(); ++attempt) {
    WString name = temporary_name_for(target_, attempt);
    // Guarded before it exists, so no moment is left in which a signal leaves it behind.
    guard_.emplace(to_host_path(name));
    if (files::create_new_file(name)) {
      temporary_ = std::move(name);
    } else {
      create_error = errno;
      guard_.reset();
      // Only a name taken by chance is worth another try.
      if (create_error != EEXIST) break;
    }
  }
  if (temporary_.empty()) {
    // create_error holds the errno of the last failed attempt, which is EEXIST when all 100 names
    // were taken.
    error_ = WriteError::from_errno(create_error);
    get_log() << "ERROR: TargetFile::TargetFile cannot create a file beside " << target_ << " error=" << create_error
              << "\n";
    return;
  }
  writer_ = std::make_unique<FileWriterMP3>(temporary_, false);
}

TargetFile::~TargetFile() {
  // The writer is released before the hidden file is deleted.
  writer_.reset();  // an unnamed file is gone with it
  if (!temporary_.empty()) files::delete_file(temporary_);
}

// Where no file of that name exists: the target itself, or, to replace it, a hidden
// name beside it that is then renamed over it.
WString TargetFile::free_name_beside_target() const {
  // When even 100 hidden names all exist, the empty result makes commit fail with EEXIST.
  if (!files::file_info(target_).exists()) return target_;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    WString name = temporary_name_for(target_, attempt);
    if (!files::file_info(name).exists()) return name;
  }
  return {};
}

WriteError TargetFile::error() const {
  // A signal-taken file is reported as interrupted, ahead of any error that followed from it.
  if (interrupted()) return WriteError::of_kind(WriteErrorKind::interrupted);
  if (error_.failed()) return error_;
  return writer_ ? writer_->error() : WriteError();
}

bool TargetFile::commit() {
  if (!writer_) return false;
  // An empty output counts as a failure. A writer that is still fine reports "other", and a broken
  // one reports its own error.
  if (writer_->bytes_written() == 0) {
    error_ = writer_->is_ok() ? WriteError::of_kind(WriteErrorKind::other) : writer_->error();
    return false;
  }
  bool written = false;
  const auto renamed = [this](WStringView from) {
    if (files::replace_file(from, target_)) return true;
    error_ = WriteError::from_errno(errno);
    return false;
  };
  if (temporary_.empty()) {
    // Unnamed file: it is linked straight under the target when no target exists. Otherwise it is
    // linked under a guarded hidden name, which is then renamed over the old target and deleted if
    // any step fails.
    const WString name = free_name_beside_target();
    if (!name.empty() && name != target_) guard_.emplace(to_host_path(name));
    if (name.empty()) error_ = WriteError::from_errno(EEXIST);
    written = !name.empty() && writer_->close_as(name) && (name == target_ || renamed(name));
    if (!written && !name.empty() && name != target_) files::delete_file(name);
  } else {
    // Hidden file: it is closed and renamed over the target. Clearing temporary_ then keeps the
    // destructor from deleting it.
    written = writer_->close() && renamed(temporary_);
    if (written) temporary_.clear();
  }
  // The writer's error is used only when no earlier step recorded one, so the first cause stays.
  if (!written && !error_.failed()) error_ = writer_->error();
  // Without a writer, a second commit() returns false.
  writer_.reset();
  if (!written) get_log() << "ERROR: TargetFile::commit cannot write " << target_ << "\n";
  return written;
}

}  // namespace cadenzo::conversion
