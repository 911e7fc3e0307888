// The link between running copies of the program of one user. Each process that has a
// top-level window serves a Unix-domain socket "instance-PID.sock" in the private
// runtime folder; another copy connects to list the windows, to deliver copy-data
// synchronously and to bring a window to the front. Both sides check that the peer
// runs as the same user; sockets left behind by dead processes are removed.
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/host_folders.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace cadenzo::platform::detail {

namespace {

enum Operation : std::uint8_t { list_windows = 1, copy_data_op = 2, foreground_op = 3 };

constexpr std::uint32_t max_frame = 4 * 1024 * 1024;
// A client has this long, in all, to send its whole request; then it is dropped.
constexpr auto request_deadline = std::chrono::seconds(2);
// Connections read at once. When all are taken, the one that has waited longest makes
// room for the newcomer, so idle connections can never lock a real copy out.
constexpr std::size_t max_pending = 64;
// Hand-overs waiting for the windows' thread; beyond that a newcomer is asked to retry.
constexpr std::size_t max_deliveries = 1024;
// How long the answer to a request may take to leave.
constexpr auto reply_deadline = std::chrono::seconds(2);
// A hand-over waits this long for the running copy's window to take the text.
constexpr auto copy_data_deadline = std::chrono::seconds(10);

std::mutex remote_mutex;  // guards remote_windows
std::map<std::int64_t, RemoteWindow> remote_windows;

std::string socket_name(pid_t pid) { return "instance-" + std::to_string(pid) + ".sock"; }

// Little-endian frame encoding.
class Writer {
 public:
  void u8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void u32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void i64(std::int64_t v) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF));
  }
  void text(std::u16string_view t) {
    u32(static_cast<std::uint32_t>(t.size()));
    for (char16_t c : t) {
      bytes_.push_back(static_cast<char>(c & 0xFF));
      bytes_.push_back(static_cast<char>(c >> 8));
    }
  }
  void raw(const void* data, std::uint32_t size) {
    u32(size);
    bytes_.append(static_cast<const char*>(data), size);
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class Reader {
 public:
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  std::uint8_t u8() { return static_cast<std::uint8_t>(take(1) ? bytes_[pos_ - 1] : 0); }
  std::uint32_t u32() {
    if (!take(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes_[pos_ - 4 + i]);
    return v;
  }
  std::int64_t i64() {
    if (!take(8)) return 0;
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(bytes_[pos_ - 8 + i]);
    return static_cast<std::int64_t>(v);
  }
  std::u16string text() {
    const std::uint32_t n = u32();
    if (n > max_frame / 2 || !take(2 * static_cast<size_t>(n))) return {};
    std::u16string t(n, u'\0');
    const size_t base = pos_ - 2 * static_cast<size_t>(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      t[i] = static_cast<char16_t>(static_cast<std::uint8_t>(bytes_[base + 2 * i]) |
                                   (static_cast<std::uint8_t>(bytes_[base + 2 * i + 1]) << 8));
    }
    return t;
  }
  std::string raw() {
    const std::uint32_t n = u32();
    if (!take(n)) return {};
    return bytes_.substr(pos_ - n, n);
  }

 private:
  bool take(size_t n) {
    if (!ok_ || bytes_.size() - pos_ < n) return ok_ = false;
    pos_ += n;
    return true;
  }
  const std::string& bytes_;
  size_t pos_ = 0;
  bool ok_ = true;
};

using Clock = std::chrono::steady_clock;

// Waits until `fd` is ready for `events` or the deadline passes.
bool wait_ready(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd entry{fd, events, 0};
    const int n = poll(&entry, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

// The whole of `size` bytes before the deadline; the deadline bounds the sum of all
// waits, so a peer that trickles a byte now and then gains nothing.
bool write_all(int fd, const char* data, size_t size, Clock::time_point deadline) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_ready(fd, POLLOUT, deadline)) return false;
      continue;
    }
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool read_all(int fd, char* data, size_t size, Clock::time_point deadline) {
  while (size > 0) {
    const ssize_t n = recv(fd, data, size, MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_ready(fd, POLLIN, deadline)) return false;
      continue;
    }
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

std::string frame(const std::string& payload) {
  Writer header;
  header.u32(static_cast<std::uint32_t>(payload.size()));
  return header.bytes() + payload;
}

bool send_frame(int fd, const std::string& payload, Clock::time_point deadline) {
  const std::string bytes = frame(payload);
  return write_all(fd, bytes.data(), bytes.size(), deadline);
}

bool receive_frame(int fd, std::string& payload, Clock::time_point deadline) {
  char header[4];
  if (!read_all(fd, header, 4, deadline)) return false;
  std::string h(header, 4);
  const std::uint32_t size = Reader(h).u32();
  if (size > max_frame) return false;
  payload.assign(size, '\0');
  return read_all(fd, payload.data(), size, deadline);
}

bool same_user_peer(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return credentials.uid == geteuid();
}

bool fill_address(const std::filesystem::path& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  const std::string text = path.string();
  if (text.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return true;
}

// ---- serving side -----------------------------------------------------------------

// Answers what needs no window thread: the list of windows, and bringing one forward.
std::string answer_at_once(Reader& in, std::uint8_t operation) {
  Writer out;
  switch (operation) {
    case list_windows: {
      const auto windows = top_level_windows();
      out.u32(static_cast<std::uint32_t>(windows.size()));
      for (auto window : windows) {
        out.i64(window.value);
        out.i64(window_parent(window).value);
        out.u8(is_window_visible(window) ? 1 : 0);
        out.text(window_class_name(window));
        out.text(window_caption(window));
      }
      break;
    }
    case foreground_op: {
      const WindowHandle window{in.i64()};
      const bool brought = in.ok() && is_local(window) && set_foreground_window(window);
      if (brought) notify_handed_over(window);
      out.u8(brought ? 1 : 0);
      break;
    }
    default: out.u8(0);
  }
  return out.bytes();
}

// A copy-data request, waiting for the window's thread to handle it.
struct Delivery {
  int client = -1;
  std::string request;
};

class InstanceServer {
 public:
  static InstanceServer& instance() {
    static InstanceServer* server = new InstanceServer();  // lives until exit; its threads too
    return *server;
  }

  void start() {
    std::call_once(started_, [this] { listen_now(); });
  }

 private:
  struct Pending {
    int fd = -1;
    Clock::time_point deadline;
    std::string bytes;  // what has arrived of the request frame
  };

  void listen_now() {
    const auto folder = runtime_folder();
    if (!ensure_private_folder(folder)) return;
    path_ = folder / socket_name(getpid());
    sockaddr_un address;
    if (!fill_address(path_, address)) return;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    unlink(path_.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 128) != 0) {
      close(fd);
      return;
    }
    chmod(path_.c_str(), 0600);
    std::atexit([] { unlink(InstanceServer::instance().path_.c_str()); });
    std::thread([this, fd] { serve(fd); }).detach();
    std::thread([this] { deliver(); }).detach();
  }

  // One thread reads every request, each within its own deadline, and answers at once
  // what needs no window thread; hand-overs go to the delivery thread in order.
  void serve(int listener) {
    std::vector<Pending> pending;
    for (;;) {
      std::vector<pollfd> entries{{listener, POLLIN, 0}};
      for (const auto& p : pending) entries.push_back({p.fd, POLLIN, 0});
      auto wake = Clock::now() + std::chrono::seconds(1);
      for (const auto& p : pending) wake = std::min(wake, p.deadline);
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count();
      const int n = poll(entries.data(), entries.size(), static_cast<int>(std::max<long long>(wait, 0)));
      if (n < 0 && errno != EINTR) return;
      const auto now = Clock::now();
      std::vector<Pending> still;
      for (std::size_t i = 0; i < pending.size(); ++i) {
        Pending& p = pending[i];
        if (entries[i + 1].revents && !read_more(p)) continue;  // read_more closed it or handed it on
        if (now >= p.deadline) {
          close(p.fd);
          continue;
        }
        still.push_back(std::move(p));
      }
      pending = std::move(still);
      if (entries[0].revents & POLLIN) accept_all(listener, pending);
    }
  }

  void accept_all(int listener, std::vector<Pending>& pending) {
    for (;;) {
      const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
      if (client < 0) return;  // EAGAIN: nothing more now
      if (!same_user_peer(client)) {
        close(client);
        continue;
      }
      if (pending.size() >= max_pending) {
        const auto oldest = std::min_element(
            pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.deadline < b.deadline; });
        close(oldest->fd);
        pending.erase(oldest);
      }
      pending.push_back({client, Clock::now() + request_deadline, {}});
    }
  }

  // False once the connection is done with here: closed, answered or handed on.
  bool read_more(Pending& p) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = recv(p.fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n <= 0) {
        close(p.fd);
        return false;
      }
      p.bytes.append(buffer, static_cast<size_t>(n));
      if (p.bytes.size() >= 4) {
        const std::uint32_t size = Reader(p.bytes).u32();
        if (size > max_frame) {
          close(p.fd);
          return false;
        }
        if (p.bytes.size() >= 4 + static_cast<size_t>(size)) break;
      }
    }
    if (p.bytes.size() < 4 || p.bytes.size() < 4 + static_cast<size_t>(Reader(p.bytes).u32())) return true;
    std::string request = p.bytes.substr(4, Reader(p.bytes).u32());
    Reader in(request);
    const std::uint8_t operation = in.u8();
    if (operation != copy_data_op) {
      send_frame(p.fd, answer_at_once(in, operation), Clock::now() + reply_deadline);
      close(p.fd);
      return false;
    }
    {
      std::lock_guard lock(deliveries_mutex_);
      if (deliveries_.size() >= max_deliveries) {
        close(p.fd);  // the sender sees the connection end unanswered and tries again
        return false;
      }
      deliveries_.push_back({p.fd, std::move(request)});
    }
    deliveries_ready_.notify_one();
    return false;
  }

  // Hands copy-data to the windows one after the other: each send waits until the
  // window's own thread has handled it, then the sender gets the result.
  void deliver() {
    ensure_message_queue();  // sending to our windows waits on this thread's queue
    for (;;) {
      Delivery next;
      {
        std::unique_lock lock(deliveries_mutex_);
        deliveries_ready_.wait(lock, [this] { return !deliveries_.empty(); });
        next = std::move(deliveries_.front());
        deliveries_.pop_front();
      }
      Reader in(next.request);
      in.u8();
      const WindowHandle window{in.i64()};
      const std::uintptr_t id = static_cast<std::uintptr_t>(in.i64());
      const std::string data = in.raw();
      Writer out;
      if (!in.ok() || !is_local(window) || !is_window(window)) {
        out.u8(0);
        out.i64(0);
      } else {
        CopyData record{id, static_cast<std::uint32_t>(data.size()), data.data()};
        notify_handed_over(window);  // forward first: what the text opens is seen at once
        const MessageResult result = send_message(window, msg::copy_data, 0, reinterpret_cast<LParam>(&record));
        out.u8(1);
        out.i64(result);
      }
      send_frame(next.client, out.bytes(), Clock::now() + reply_deadline);
      close(next.client);
    }
  }

  std::once_flag started_;
  std::filesystem::path path_;
  std::mutex deliveries_mutex_;  // guards deliveries_
  std::condition_variable deliveries_ready_;
  std::deque<Delivery> deliveries_;
};

// ---- asking side ------------------------------------------------------------------

enum class Asked { answered, gone, silent };

// Connects to the copy with that process id; removes its socket when it is dead.
// `gone` is set when the copy no longer runs.
int connect_to(pid_t pid, bool& gone) {
  gone = false;
  const auto path = runtime_folder() / socket_name(pid);
  sockaddr_un address;
  if (!fill_address(path, address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    close(fd);
    if (kill(pid, 0) != 0 && errno == ESRCH) {
      gone = true;
      if (error == ECONNREFUSED || error == ENOENT) unlink(path.c_str());
    } else if (error == ENOENT) {
      gone = true;  // it runs, but serves no windows (any more)
    }
    return -1;
  }
  if (!same_user_peer(fd)) {
    close(fd);
    gone = true;  // not ours to talk to
    return -1;
  }
  return fd;
}

// Asks until there is an answer, the copy is gone, or the deadline passes. A copy that
// lives but turned the request away (its queues full) is asked again: it is busy, not
// absent.
Asked ask(pid_t pid, const std::string& request, std::string& reply, Clock::time_point deadline) {
  auto pause = std::chrono::milliseconds(2);
  for (;;) {
    bool gone = false;
    const int fd = connect_to(pid, gone);
    if (gone) return Asked::gone;
    if (fd >= 0) {
      const bool answered = send_frame(fd, request, deadline) && receive_frame(fd, reply, deadline);
      close(fd);
      if (answered) return Asked::answered;
    }
    if (Clock::now() + pause >= deadline) return Asked::silent;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(50));
  }
}

std::vector<pid_t> running_copies() {
  std::vector<pid_t> pids;
  const auto folder = runtime_folder();
  struct stat info {};
  // Only a folder that is really ours: nothing from another user is trusted.
  if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()) return pids;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return pids;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind("instance-", 0) != 0 || name.size() < 15 || name.substr(name.size() - 5) != ".sock") continue;
    const std::string digits = name.substr(9, name.size() - 14);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    if (pid != getpid()) pids.push_back(pid);
  }
  closedir(dir);
  return pids;
}

pid_t pid_of(WindowHandle window) { return static_cast<pid_t>(window.value >> 32); }

}  // namespace

void start_instance_server() { InstanceServer::instance().start(); }

std::optional<RemoteWindow> remote_window(WindowHandle window) {
  std::lock_guard lock(remote_mutex);
  auto it = remote_windows.find(window.value);
  if (it == remote_windows.end()) return std::nullopt;
  return it->second;
}

bool enumerate_remote_windows(const std::function<bool(WindowHandle)>& visit, Clock::time_point deadline,
                              int& silent_copies) {
  for (pid_t pid : running_copies()) {
    Writer request;
    request.u8(list_windows);
    std::string reply;
    const Asked asked = ask(pid, request.bytes(), reply, deadline);
    if (asked == Asked::silent) ++silent_copies;
    if (asked != Asked::answered) continue;
    Reader in(reply);
    const std::uint32_t count = in.u32();
    std::vector<WindowHandle> listed;
    for (std::uint32_t i = 0; i < count && in.ok(); ++i) {
      const WindowHandle window{in.i64()};
      RemoteWindow info;
      info.parent = WindowHandle{in.i64()};
      info.visible = in.u8() != 0;
      info.class_name = in.text();
      info.caption = in.text();
      // A peer may only speak for its own windows.
      if (!in.ok() || pid_of(window) != pid) break;
      {
        std::lock_guard lock(remote_mutex);
        remote_windows[window.value] = std::move(info);
      }
      listed.push_back(window);
    }
    for (auto window : listed) {
      if (!visit(window)) return false;
    }
  }
  return true;
}

bool send_remote_copy_data(WindowHandle window, const CopyData& data, MessageResult& result) {
  Writer request;
  request.u8(copy_data_op);
  request.i64(window.value);
  request.i64(static_cast<std::int64_t>(data.id));
  request.raw(data.data, data.data ? data.size : 0);
  std::string reply;
  if (ask(pid_of(window), request.bytes(), reply, Clock::now() + copy_data_deadline) != Asked::answered) return false;
  Reader in(reply);
  const bool delivered = in.u8() == 1;
  result = static_cast<MessageResult>(in.i64());
  return in.ok() && delivered;
}

bool remote_set_foreground(WindowHandle window) {
  Writer request;
  request.u8(foreground_op);
  request.i64(window.value);
  std::string reply;
  return ask(pid_of(window), request.bytes(), reply, Clock::now() + request_deadline) == Asked::answered &&
         Reader(reply).u8() == 1;
}

}  // namespace cadenzo::platform::detail
