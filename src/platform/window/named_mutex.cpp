/*
 * Implements a process-shared named lock as an exclusive flock on a file in the private runtime
 * folder. open maps the name to a file; lock blocks, while lock_until retries without blocking,
 * pausing longer each time, until a deadline. close unlocks first.
 */
#include "platform/window/named_mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>

#include "platform/system/host_folders.h"
#include "platform/system/utf.h"

namespace cadenzo::platform {

bool NamedMutex::open(std::u16string_view name) {
  close();
  const auto folder = runtime_folder();
  if (!ensure_private_folder(folder)) return false;
  // The name becomes a file name: nothing in it may lead out of the folder.
  std::string file = "mutex-";
  for (char c : utf16_to_utf8(name)) {
    // Only ASCII letters, digits, '_' and '-' are kept; every other byte, including each byte of a
    // multibyte UTF-8 character, becomes '_', e.g. "a/b" becomes "mutex-a_b.lock", so distinct
    // names can map to one file.
    const bool plain =
        (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    file += plain ? c : '_';
  }
  fd_ = ::open((folder / (file + ".lock")).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  return fd_ >= 0;
}

bool NamedMutex::lock() {
  if (fd_ < 0) return false;
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno != EINTR) return false;
  }
  locked_ = true;
  return true;
}

bool NamedMutex::lock_until(std::chrono::steady_clock::time_point deadline) {
  if (fd_ < 0) return false;
  // Pauses grow 1, 2, 4, 8, 16 ms, then stay at 20 ms.
  for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, std::chrono::milliseconds(20))) {
    if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
      locked_ = true;
      return true;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) return false;
    // Gives up when the next sleep would reach the deadline, so the wait never runs past it.
    if (std::chrono::steady_clock::now() + pause >= deadline) return false;
    std::this_thread::sleep_for(pause);
  }
}

void NamedMutex::unlock() {
  // The flock lock is held through this descriptor; closing it also releases the lock.
  if (fd_ >= 0 && locked_) flock(fd_, LOCK_UN);
  locked_ = false;
}

void NamedMutex::close() {
  unlock();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

}  // namespace cadenzo::platform
