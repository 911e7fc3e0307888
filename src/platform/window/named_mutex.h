#pragma once
// A mutex shared by all processes of the user under one name: an exclusive lock on a
// file in the private runtime folder. The system drops it when the process ends, so a
// crashed holder never blocks the next start.
#include <chrono>
#include <string_view>

namespace cadenzo::platform {

class NamedMutex {
 public:
  NamedMutex() = default;
  ~NamedMutex() { close(); }
  NamedMutex(const NamedMutex&) = delete;
  NamedMutex& operator=(const NamedMutex&) = delete;

  // Creates or opens the mutex; false when the runtime folder is not usable.
  bool open(std::u16string_view name);
  bool is_open() const { return fd_ >= 0; }
  // Blocks, without a time limit, until this process owns the mutex.
  bool lock();
  // Waits at most until the deadline; false when another process still holds it.
  bool lock_until(std::chrono::steady_clock::time_point deadline);
  void unlock();
  void close();

 private:
  int fd_ = -1;
  bool locked_ = false;
};

}  // namespace cadenzo::platform
