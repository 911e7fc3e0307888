/*
 * Implements FileStream over a POSIX file descriptor, turning device paths into host paths first.
 * open chooses its flags by mode and then checks what was opened. Reads and writes loop until the
 * full size is done, retrying interrupted calls. open_unnamed creates a file with no name, and
 * link_as names it later.
 */
#include "base/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/host_path.h"

namespace cadenzo {

bool FileStream::open(WStringView path, int mode) {
  // The previous descriptor is released first, so reopening never leaks it.
  close();
  int flags = O_CLOEXEC;
  switch (mode) {
    // Not blocking on a FIFO: only regular files are read.
    case read_mode: flags |= O_RDONLY | O_NONBLOCK; break;
    case write_mode: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case append_mode: flags |= O_WRONLY | O_CREAT; break;
    // Any mode value beyond the named ones opens for reading and writing.
    default: flags |= O_RDWR | O_CREAT; break;
  }
  const std::string host = to_host_path(path);
  do {
    fd_ = ::open(host.c_str(), flags, 0644);
  } while (fd_ < 0 && errno == EINTR);
  if (fd_ < 0) return false;
  writable_ = mode != read_mode;
  struct stat info {};
  // A folder is refused in every mode, and read mode also refuses non-regular files. Read mode
  // then clears the non-blocking flag so that reads wait for data.
  if (fstat(fd_, &info) != 0 || S_ISDIR(info.st_mode) || (mode == read_mode && !S_ISREG(info.st_mode)) ||
      (mode == read_mode && fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0)) {
    close();
    return false;
  }
  // There is no O_APPEND, so the position is only set at open. A failed seek closes the stream,
  // and open returns false.
  if (mode == append_mode && lseek(fd_, 0, SEEK_END) < 0) close();
  return is_open();
}

bool FileStream::open_unnamed(WStringView folder) {
  close();
  const std::string host = to_host_path(folder.empty() ? WStringView(u".") : folder);
  do {
    fd_ = ::open(host.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
  } while (fd_ < 0 && errno == EINTR);
  writable_ = fd_ >= 0;
  return is_open();
}

bool FileStream::link_as(WStringView path) {
  if (fd_ < 0) return false;
  // The descriptor's /proc entry lets linkat name the open file. AT_SYMLINK_FOLLOW links the file
  // itself rather than the /proc link.
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, to_host_path(path).c_str(), AT_SYMLINK_FOLLOW) == 0;
}

void FileStream::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::uint32_t FileStream::read(void* buffer, std::uint32_t size) {
  if (fd_ < 0 || size == 0) return 0;
  std::uint32_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd_, static_cast<char*>(buffer) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    // End of file or an error ends the loop, and the count done so far is returned, which may be
    // short.
    if (n <= 0) break;
    done += static_cast<std::uint32_t>(n);
  }
  return done;
}

std::uint32_t FileStream::write(const void* buffer, std::uint32_t size) {
  if (fd_ < 0 || size == 0) return 0;
  std::uint32_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, static_cast<const char*>(buffer) + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::uint32_t>(n);
  }
  return done;
}

std::uint64_t FileStream::skip(std::uint64_t count) {
  if (fd_ < 0) return 0;
  const off_t before = lseek(fd_, 0, SEEK_CUR);
  if (before < 0) return 0;
  std::uint64_t target = static_cast<std::uint64_t>(before) + count;
  // A file that is only read has nothing past its end to skip to.
  if (!writable_) target = std::min<std::uint64_t>(target, std::max<std::uint64_t>(size(), before));
  const off_t after = lseek(fd_, static_cast<off_t>(target), SEEK_SET);
  // A failed seek gives -1, which is below before, so 0 is returned. For example, at position 100
  // of a 150-byte read-only file, skip(80) is clamped to 150 and returns 50.
  return after < before ? 0 : static_cast<std::uint64_t>(after - before);
}

bool FileStream::seek(std::uint64_t position) {
  return fd_ >= 0 && lseek(fd_, static_cast<off_t>(position), SEEK_SET) >= 0;
}

std::uint64_t FileStream::tell() const {
  if (fd_ < 0) return 0;
  const off_t position = lseek(fd_, 0, SEEK_CUR);
  return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

std::uint64_t FileStream::size() const {
  struct stat info {};
  if (fd_ < 0 || fstat(fd_, &info) != 0) return 0;
  return static_cast<std::uint64_t>(info.st_size);
}

// fdatasync pushes the data to disk but not necessarily every metadata change.
bool FileStream::flush() { return fd_ >= 0 && fdatasync(fd_) == 0; }

}  // namespace cadenzo
