#include "platform/system/leftover_files.h"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

namespace cadenzo::platform {

bool process_is_gone(long pid) {
  if (pid <= 0 || pid > INT_MAX) return false;
  // EPERM: it runs, as another user's process.
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

int remove_leftover_files(const std::filesystem::path& folder, const WriterOf& writer_of) {
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return 0;
  int removed = 0;
  for (const auto& entry : entries) {
    if (!entry.is_regular_file(error)) continue;
    const std::string name = entry.path().filename().string();
    const auto writer = writer_of(name);
    if (writer && *writer != ::getpid() && process_is_gone(*writer) && std::filesystem::remove(entry.path(), error))
      ++removed;
  }
  return removed;
}

std::optional<long> pid_after_prefix(std::string_view name, std::string_view prefix) {
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  if (digits.size() > 9) return std::nullopt;
  long pid = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

namespace {

constexpr std::array<int, 3> guarded_signals{SIGTERM, SIGINT, SIGHUP};
constexpr int slot_count = 8;

// The files to remove on a signal. A slot's path is written before `used` is set and
// read by the handler only while `used` is set, so the handler needs no lock.
struct Slot {
  std::atomic<bool> used{false};
  std::atomic<bool> signalled{false};  // set by the handler before it removes the file
  char path[PATH_MAX]{};
};
std::array<Slot, slot_count> slots;

// Guards the install and restore of the handlers (never taken in the handler).
std::mutex install_lock;
int live_guards = 0;
struct sigaction previous_actions[guarded_signals.size()];

int signal_index(int signal_number) {
  for (std::size_t i = 0; i < guarded_signals.size(); ++i)
    if (guarded_signals[i] == signal_number) return static_cast<int>(i);
  return -1;
}

void on_terminating_signal(int signal_number, siginfo_t* info, void* context) {
  const int saved_errno = errno;
  for (auto& slot : slots)
    if (slot.used.load(std::memory_order_acquire)) {
      // Before the unlink: whoever finds the file gone also finds the flag.
      slot.signalled.store(true, std::memory_order_seq_cst);
      ::unlink(slot.path);
    }
  const int index = signal_index(signal_number);
  const struct sigaction& previous = previous_actions[index < 0 ? 0 : index];
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction) previous.sa_sigaction(signal_number, info, context);
  } else if (previous.sa_handler == SIG_IGN) {
    // The process did not mind this signal before; it still does not.
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler) {
    previous.sa_handler(signal_number);
  } else {
    // Ends the process as the signal would have: it is delivered again once this
    // handler returns.
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
  }
  errno = saved_errno;
}

void install_handlers() {
  struct sigaction action {};
  action.sa_sigaction = on_terminating_signal;
  action.sa_flags = SA_SIGINFO | SA_RESTART;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < guarded_signals.size(); ++i) sigaction(guarded_signals[i], &action, &previous_actions[i]);
}

void restore_handlers() {
  for (std::size_t i = 0; i < guarded_signals.size(); ++i) sigaction(guarded_signals[i], &previous_actions[i], nullptr);
}

}  // namespace

TemporaryFileGuard::TemporaryFileGuard(const std::filesystem::path& file) {
  const std::string path = file.string();
  if (path.size() >= PATH_MAX) return;
  std::lock_guard lock(install_lock);
  for (int i = 0; i < slot_count; ++i) {
    Slot& slot = slots[static_cast<std::size_t>(i)];
    if (slot.used.load(std::memory_order_relaxed)) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    slot.signalled.store(false, std::memory_order_relaxed);
    slot.used.store(true, std::memory_order_release);
    slot_ = i;
    break;
  }
  if (slot_ >= 0 && live_guards++ == 0) install_handlers();
}

TemporaryFileGuard::~TemporaryFileGuard() { release(); }

bool TemporaryFileGuard::interrupted() const {
  return slot_ >= 0 && slots[static_cast<std::size_t>(slot_)].signalled.load(std::memory_order_seq_cst);
}

void TemporaryFileGuard::release() {
  if (slot_ < 0) return;
  std::lock_guard lock(install_lock);
  slots[static_cast<std::size_t>(slot_)].used.store(false, std::memory_order_release);
  slot_ = -1;
  if (--live_guards == 0) restore_handlers();
}

}  // namespace cadenzo::platform
