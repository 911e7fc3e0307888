/*
 * Forks an idle child and binds an instance socket in the runtime folder, named by the child's
 * pid. It listens either with a normal backlog, or with zero and then fills that backlog with
 * non-blocking connections until one fails. The destructor closes the queued clients and the
 * listener, removes the socket file, then kills and reaps the child.
 */
#include "support/silent_copy.h"

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace cadenzo::testing_support {

SilentCopy::SilentCopy(const std::filesystem::path& runtime_folder, Kind kind) {
  pid_ = fork();
  if (pid_ == 0) {
    // The child only waits for signals until the destructor kills it.
    for (;;) pause();
  }
  if (pid_ < 0) return;
  path_ = runtime_folder / ("instance-" + std::to_string(pid_) + ".sock");
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path that does not fit sun_path with its terminating null leaves listening() false.
  if (path_.string().size() >= sizeof address.sun_path) return;
  std::memcpy(address.sun_path, path_.c_str(), path_.string().size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Without room in its queue it takes no connection at all.
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, kind == Kind::never_accepts ? 0 : 64) != 0) {
    close(fd);
    return;
  }
  listener_ = fd;
  if (kind != Kind::never_accepts) return;
  for (int i = 0; i < 64; ++i) {
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(client);
      break;
    }
    queued_.push_back(client);
  }
}

SilentCopy::~SilentCopy() {
  for (int fd : queued_) close(fd);
  if (listener_ >= 0) close(listener_);
  if (!path_.empty()) {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

}  // namespace cadenzo::testing_support
