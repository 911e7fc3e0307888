/*
 * Builds the socket file name for a process, fills a Unix socket address, checks that a connected
 * peer runs as this process's effective user, writes a buffer completely before a deadline, and
 * tests whether the peer has closed. Writes use non-blocking sends that fall back to poll waits,
 * all measured against the single deadline passed in.
 */
#include "platform/window/instance_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace cadenzo::platform::detail {

namespace {

// Waits until `fd` is ready for `events` or the deadline passes.
bool wait_ready(int fd, short events, InstanceClock::time_point deadline) {
  for (;;) {
    // The time left is recomputed on every pass, so retries after EINTR never stretch the
    // deadline; each wait is capped at 1000 ms, e.g. 2500 ms left waits 1000, 1000, then 500.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - InstanceClock::now()).count();
    if (left <= 0) return false;
    pollfd entry{fd, events, 0};
    const int n = poll(&entry, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

}  // namespace

std::string instance_socket_name(pid_t pid) { return "instance-" + std::to_string(pid) + ".sock"; }

bool fill_socket_address(const std::filesystem::path& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  // sun_path also needs room for the terminating NUL, so a path exactly as long as the array is
  // refused.
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

bool same_user_peer(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return credentials.uid == geteuid();
}

bool write_all(int fd, const char* data, std::size_t size, InstanceClock::time_point deadline) {
  while (size > 0) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE; MSG_DONTWAIT makes
    // a full buffer report EAGAIN, which is then waited out with poll.
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_ready(fd, POLLOUT, deadline)) return false;
      continue;
    }
    // A send of zero bytes counts as failure, so the loop cannot spin without progress.
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool peer_gone(int fd) {
  pollfd entry{fd, POLLIN, 0};
  // A zero-timeout poll: with nothing readable the peer is taken as still there.
  if (poll(&entry, 1, 0) <= 0) return false;
  if (entry.revents & (POLLHUP | POLLERR)) return true;
  char byte;
  // MSG_PEEK leaves any pending data unread; only end of stream makes recv return 0.
  return recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

}  // namespace cadenzo::platform::detail
