// The asking side of the instance link: lists the windows of the other copies of this
// user, hands one of them copy-data and brings one forward. All copies are asked at
// once, without blocking, so one that is stuck costs the others nothing; sockets left
// behind by dead processes are removed.
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system/host_folders.h"
#include "platform/system/unique_fd.h"
#include "platform/window/instance_message.h"
#include "platform/window/instance_socket.h"
#include "platform/window/messages.h"
#include "platform/window/window_internal.h"

namespace cadenzo::platform::detail {

namespace {

namespace message = instance_message;
using Clock = InstanceClock;

// Copy-data sent without a deadline of its own waits this long for the window.
constexpr auto copy_data_deadline = std::chrono::seconds(3);
// Bringing a window forward waits this long for its copy.
constexpr auto foreground_deadline = std::chrono::seconds(2);

std::mutex remote_mutex;  // guards remote_windows
std::map<std::int64_t, RemoteWindow> remote_windows;

// One request put to several copies at once, all within one deadline: each answer is
// handed on as it arrives, so a copy that stays silent, or never even takes the
// connection, holds up none of the others. A copy that lives but turned the request
// away (its queues full) is asked again: it is busy, not absent.
class RequestRound {
 public:
  RequestRound(const std::vector<pid_t>& pids, const std::string& request, Clock::time_point deadline)
      : folder_(runtime_folder()), frame_(message::frame(request)), deadline_(deadline) {
    for (pid_t pid : pids) {
      Call call;
      call.pid = pid;
      calls_.push_back(std::move(call));
    }
  }

  // The next answer, as it arrives; false once every copy has answered or is gone, or
  // the deadline has passed.
  bool next(pid_t& pid, std::string& reply) {
    for (;;) {
      const auto now = Clock::now();
      for (Call& call : calls_) {
        if (call.state == State::waiting && call.retry_at <= now && now < deadline_) open(call);
      }
      bool asking = false;
      for (Call& call : calls_) {
        if (call.state == State::answered) {
          call.state = State::handed_on;
          pid = call.pid;
          reply = std::move(call.reply);
          return true;
        }
        asking |= is_asking(call);
      }
      if (!asking || now >= deadline_) return false;
      std::vector<pollfd> entries;
      std::vector<Call*> polled;
      auto wake = deadline_;
      for (Call& call : calls_) {
        if (call.state == State::sending || call.state == State::receiving) {
          entries.push_back({call.fd.get(), static_cast<short>(call.state == State::sending ? POLLOUT : POLLIN), 0});
          polled.push_back(&call);
        } else if (call.state == State::waiting) {
          wake = std::min(wake, call.retry_at);
        }
      }
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now).count();
      const int n = poll(entries.data(), entries.size(), static_cast<int>(std::clamp<long long>(wait, 0, 1000)));
      if (n < 0 && errno != EINTR) return false;
      for (std::size_t i = 0; n > 0 && i < entries.size(); ++i) {
        if (entries[i].revents) progress(*polled[i]);
      }
    }
  }

  // Copies that live and have not answered.
  int silent() const {
    return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return is_asking(c); }));
  }

 private:
  enum class State { waiting, sending, receiving, answered, handed_on, gone };
  struct Call {
    pid_t pid = 0;
    State state = State::waiting;
    UniqueFd fd;
    std::size_t sent = 0;
    std::string received;
    std::string reply;  // once answered
    Clock::time_point retry_at{};
    std::chrono::milliseconds pause{2};
  };

  static bool is_asking(const Call& call) {
    return call.state == State::waiting || call.state == State::sending || call.state == State::receiving;
  }

  // Connects without waiting: a copy whose queue of connections is full is tried again
  // later rather than waited on. A socket left by a dead copy is removed.
  void open(Call& call) {
    const auto path = folder_ / instance_socket_name(call.pid);
    sockaddr_un address;
    if (!fill_socket_address(path, address)) return finish(call, State::gone);
    call.fd.reset(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!call.fd) return retry_later(call);
    if (connect(call.fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      const int error = errno;
      if (kill(call.pid, 0) != 0 && errno == ESRCH) {
        if (error == ECONNREFUSED || error == ENOENT) unlink(path.c_str());
        return finish(call, State::gone);
      }
      if (error == ENOENT) return finish(call, State::gone);  // it runs, but serves no windows (any more)
      return retry_later(call);
    }
    if (!same_user_peer(call.fd.get())) return finish(call, State::gone);  // not ours to talk to
    call.state = State::sending;
    call.sent = 0;
    call.received.clear();
    progress(call);
  }

  void progress(Call& call) {
    if (call.state == State::sending) {
      const ssize_t n =
          send(call.fd.get(), frame_.data() + call.sent, frame_.size() - call.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
      if (n <= 0) return retry_later(call);
      call.sent += static_cast<std::size_t>(n);
      if (call.sent == frame_.size()) call.state = State::receiving;
      return;
    }
    if (call.state != State::receiving) return;
    char buffer[4096];
    for (;;) {
      const ssize_t n = recv(call.fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (n <= 0) return retry_later(call);  // closed unanswered: the copy is busy
      call.received.append(buffer, static_cast<std::size_t>(n));
      const message::FrameScan scan = message::scan_frame(call.received);
      if (scan.state == message::FrameScan::State::oversized) return retry_later(call);
      if (scan.state == message::FrameScan::State::whole) {
        call.reply = std::string(scan.message);
        return finish(call, State::answered);
      }
    }
  }

  void retry_later(Call& call) {
    call.fd.reset();
    call.state = State::waiting;
    call.retry_at = Clock::now() + call.pause;
    call.pause = std::min(call.pause * 2, std::chrono::milliseconds(50));
  }

  void finish(Call& call, State state) {
    call.fd.reset();
    call.state = state;
  }

  std::filesystem::path folder_;
  std::string frame_;
  Clock::time_point deadline_;
  std::vector<Call> calls_;
};

// Asks one copy; true with its answer before the deadline.
bool ask(pid_t pid, const std::string& request, std::string& reply, Clock::time_point deadline) {
  RequestRound round({pid}, request, deadline);
  pid_t answered = 0;
  return round.next(answered, reply);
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

std::optional<RemoteWindow> remote_window(WindowHandle window) {
  std::lock_guard lock(remote_mutex);
  auto it = remote_windows.find(window.value);
  if (it == remote_windows.end()) return std::nullopt;
  return it->second;
}

bool enumerate_remote_windows(const std::function<bool(WindowHandle)>& visit, Clock::time_point deadline,
                              int& silent_copies) {
  RequestRound round(running_copies(), message::list_windows_request(), deadline);
  pid_t pid = 0;
  std::string reply;
  while (round.next(pid, reply)) {
    std::vector<WindowHandle> listed;
    for (auto& entry : message::parse_window_list_reply(reply)) {
      // A peer may only speak for its own windows.
      if (pid_of(entry.window) != pid) break;
      {
        std::lock_guard lock(remote_mutex);
        remote_windows[entry.window.value] = std::move(entry.info);
      }
      listed.push_back(entry.window);
    }
    for (auto window : listed) {
      if (!visit(window)) return false;
    }
  }
  silent_copies += round.silent();
  return true;
}

bool send_remote_copy_data(WindowHandle window, const CopyData& data, MessageResult& result) {
  return send_remote_copy_data(window, data, result, Clock::now() + copy_data_deadline);
}

bool send_remote_copy_data(WindowHandle window, const CopyData& data, MessageResult& result,
                           Clock::time_point deadline) {
  const auto* bytes = static_cast<const std::uint8_t*>(data.data);
  const std::string request =
      message::copy_data_request(window, data.id, {bytes, data.data ? std::size_t{data.size} : 0});
  std::string reply;
  if (!ask(pid_of(window), request, reply, deadline)) return false;
  const auto answer = message::parse_copy_data_reply(reply);
  result = answer ? answer->result : 0;
  return answer && answer->delivered;
}

bool remote_set_foreground(WindowHandle window) {
  std::string reply;
  return ask(pid_of(window), message::foreground_request(window), reply, Clock::now() + foreground_deadline) &&
         message::parse_foreground_reply(reply);
}

}  // namespace cadenzo::platform::detail
