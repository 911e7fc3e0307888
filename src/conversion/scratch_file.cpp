/*
 * Wraps an anonymous memory file descriptor whose /proc path lets encoders and readers open it
 * like a file. The descriptor is closed with the object, and copy_to streams the bytes back into a
 * sink in 64 KiB slices.
 */
#include "conversion/scratch_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "base/host_path.h"
#include "base/log.h"

namespace cadenzo::conversion {

ScratchFile::ScratchFile() {
  // MFD_CLOEXEC keeps child processes from inheriting the descriptor.
  fd_ = memfd_create("cadenzo-ringtone", MFD_CLOEXEC);
  if (fd_ < 0) {
    get_log() << "ERROR: ScratchFile::ScratchFile error=" << errno << "\n";
    return;
  }
  // When creation fails, path_ stays empty and is_ok() is false.
  path_ = from_host_path("/proc/self/fd/" + std::to_string(fd_));
}

ScratchFile::~ScratchFile() {
  if (fd_ >= 0) close(fd_);
}

bool ScratchFile::copy_to(AudioSink& sink) const {
  if (fd_ < 0) return false;
  std::vector<std::uint8_t> buffer(65536);
  for (off_t at = 0;;) {
    // pread reads at an explicit offset, so the file position left by other openers does not
    // matter.
    const ssize_t count = pread(fd_, buffer.data(), buffer.size(), at);
    // A read cut short by a signal is simply retried at the same offset.
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      get_log() << "ERROR: ScratchFile::copy_to error=" << errno << "\n";
      return false;
    }
    if (count == 0) return true;
    const auto size = static_cast<std::uint32_t>(count);
    // Each slice is copied into its own buffer because `buffer` is reused by the next read.
    sink.on_data(AudioChunk{SharedBuffer::copy_of(buffer.data(), size), static_cast<std::int32_t>(size), 0, 0, 0});
    at += count;
  }
}

}  // namespace cadenzo::conversion
