// The link between running copies of the program of one user. Each process that has a
// top-level window serves a Unix-domain socket "instance-PID.sock" in the private
// runtime folder; another copy connects to list the windows, to deliver copy-data
// synchronously and to bring a window to the front. Both sides check that the peer
// runs as the same user; sockets left behind by dead processes are removed.
#include <dirent.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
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
constexpr int io_timeout_seconds = 30;
// A client has this long to send its request; one that says nothing is dropped.
constexpr int request_timeout_seconds = 5;
// Clients served at once; beyond that a new one is turned away at once.
constexpr int max_clients = 16;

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

bool write_all(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool read_all(int fd, char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = recv(fd, data, size, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool send_frame(int fd, const std::string& payload) {
  Writer header;
  header.u32(static_cast<std::uint32_t>(payload.size()));
  return write_all(fd, header.bytes().data(), 4) && write_all(fd, payload.data(), payload.size());
}

bool receive_frame(int fd, std::string& payload) {
  char header[4];
  if (!read_all(fd, header, 4)) return false;
  std::string h(header, 4);
  const std::uint32_t size = Reader(h).u32();
  if (size > max_frame) return false;
  payload.assign(size, '\0');
  return read_all(fd, payload.data(), size);
}

bool same_user_peer(int fd) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
  return credentials.uid == geteuid();
}

void set_timeouts(int fd, int receive_seconds = io_timeout_seconds) {
  timeval receive{receive_seconds, 0};
  timeval send{io_timeout_seconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send);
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

std::string answer(const std::string& request) {
  Reader in(request);
  Writer out;
  switch (in.u8()) {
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
    case copy_data_op: {
      const WindowHandle window{in.i64()};
      const std::uintptr_t id = static_cast<std::uintptr_t>(in.i64());
      const std::string data = in.raw();
      if (!in.ok() || !is_local(window) || !is_window(window)) {
        out.u8(0);
        out.i64(0);
        break;
      }
      CopyData record{id, static_cast<std::uint32_t>(data.size()), data.data()};
      // A cross-thread send: returns once the window's own thread has handled it.
      const MessageResult result = send_message(window, msg::copy_data, 0, reinterpret_cast<LParam>(&record));
      out.u8(1);
      out.i64(result);
      break;
    }
    case foreground_op: {
      const WindowHandle window{in.i64()};
      out.u8(in.ok() && is_local(window) && set_foreground_window(window) ? 1 : 0);
      break;
    }
    default: out.u8(0);
  }
  return out.bytes();
}

class InstanceServer {
 public:
  static InstanceServer& instance() {
    static InstanceServer* server = new InstanceServer();  // lives until exit; its thread too
    return *server;
  }

  void start() {
    std::call_once(started_, [this] { listen_now(); });
  }

 private:
  void listen_now() {
    const auto folder = runtime_folder();
    if (!ensure_private_folder(folder)) return;
    path_ = folder / socket_name(getpid());
    sockaddr_un address;
    if (!fill_address(path_, address)) return;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    unlink(path_.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0) {
      close(fd);
      return;
    }
    chmod(path_.c_str(), 0600);
    std::atexit([] { unlink(InstanceServer::instance().path_.c_str()); });
    std::thread([fd] { serve(fd); }).detach();
  }

  // Each client on a thread of its own, so that a slow or silent one holds up no other.
  static void serve(int listener) {
    static std::atomic<int> serving{0};
    for (;;) {
      const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        return;
      }
      if (serving.fetch_add(1) >= max_clients) {
        --serving;
        close(client);
        continue;
      }
      std::thread([client] {
        ensure_message_queue();  // sending to our windows waits on this thread's queue
        set_timeouts(client, request_timeout_seconds);
        std::string request;
        if (same_user_peer(client) && receive_frame(client, request)) send_frame(client, answer(request));
        close(client);
        --serving;
      }).detach();
    }
  }

  std::once_flag started_;
  std::filesystem::path path_;
};

// ---- asking side ------------------------------------------------------------------

// Connects to the copy with that process id; removes its socket when it is dead.
int connect_to(pid_t pid) {
  const auto path = runtime_folder() / socket_name(pid);
  sockaddr_un address;
  if (!fill_address(path, address)) return -1;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    const int error = errno;
    close(fd);
    if ((error == ECONNREFUSED || error == ENOENT) && kill(pid, 0) != 0 && errno == ESRCH) unlink(path.c_str());
    return -1;
  }
  if (!same_user_peer(fd)) {
    close(fd);
    return -1;
  }
  set_timeouts(fd);
  return fd;
}

bool ask(pid_t pid, const std::string& request, std::string& reply) {
  const int fd = connect_to(pid);
  if (fd < 0) return false;
  const bool ok = send_frame(fd, request) && receive_frame(fd, reply);
  close(fd);
  return ok;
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

bool enumerate_remote_windows(const std::function<bool(WindowHandle)>& visit) {
  for (pid_t pid : running_copies()) {
    Writer request;
    request.u8(list_windows);
    std::string reply;
    if (!ask(pid, request.bytes(), reply)) continue;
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
  if (!ask(pid_of(window), request.bytes(), reply)) return false;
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
  return ask(pid_of(window), request.bytes(), reply) && Reader(reply).u8() == 1;
}

}  // namespace cadenzo::platform::detail
