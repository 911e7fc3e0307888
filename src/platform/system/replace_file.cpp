/*
 * Replaces a file through a temporary sibling: the file is opened exclusively, filled by
 * write_all, flushed with fsync, closed, and renamed over the target. Every failing step goes
 * through the fail lambda, which records the errno, unlinks the temporary file and notes whether
 * the guard saw a signal.
 */
#include "platform/system/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "platform/system/leftover_files.h"

namespace cadenzo::platform {

namespace {

// Writes all of `bytes`; the errno of the write that failed, or 0.
int write_all(int fd, std::string_view bytes) {
  // A short write leaves the rest in the view, and the next pass continues from there. A zero-byte
  // write is reported as EIO so the loop cannot spin.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

ReplaceResult replace_file(const std::filesystem::path& target, std::string_view bytes, const ReplaceOptions& options) {
  std::filesystem::path temporary = target;
  // With no suffix given, target "a.cfg" in process 1234 gets "a.cfg.tmp1234".
  temporary += options.temporary_suffix.empty() ? ".tmp" + std::to_string(::getpid()) : options.temporary_suffix;
  std::optional<TemporaryFileGuard> guard;
  if (options.remove_on_signal) guard.emplace(temporary);
  ReplaceResult result;
  const auto fail = [&](int error) {
    result.error = error;
    ::unlink(temporary.c_str());
    result.interrupted = guard && guard->interrupted();
    return result;
  };

  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(temporary.c_str(), flags, static_cast<mode_t>(options.mode));
  if (fd < 0 && errno == EEXIST) {
    // Whatever holds the name, it is no file of a live writer: ours has this process's id.
    ::unlink(temporary.c_str());
    fd = ::open(temporary.c_str(), flags, static_cast<mode_t>(options.mode));
  }
  if (fd < 0) return fail(errno);
  int error = write_all(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  // close runs even after a failed write, so the descriptor is not leaked; its errno counts only
  // when nothing failed before it.
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) return fail(error);
  if (std::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
  return result;
}

}  // namespace cadenzo::platform
