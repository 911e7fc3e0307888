// The serving side of the instance link: answers the other copies of this user from a
// thread of its own. Listing the windows and bringing one forward are answered at once;
// copy-data is handed to the window's own thread, one request after the other. Nothing
// waits past its deadline, so a peer that is stuck costs the others nothing.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/host_folders.h"
#include "platform/system/unique_fd.h"
#include "platform/window/instance_message.h"
#include "platform/window/instance_socket.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_internal.h"

namespace cadenzo::platform::detail {

namespace {

namespace message = instance_message;
using Clock = InstanceClock;

// A client has this long, in all, to send its whole request; then it is dropped.
constexpr auto request_deadline = std::chrono::seconds(2);
// Connections read at once. When all are taken, the one that has waited longest makes
// room for the newcomer, so idle connections can never lock a real copy out.
constexpr std::size_t max_pending = 64;
// Hand-overs waiting for the windows' thread; beyond that a newcomer is asked to retry.
constexpr std::size_t max_deliveries = 1024;
// How long the answer to a request may take to leave.
constexpr auto reply_deadline = std::chrono::seconds(2);

void send_reply(int fd, const std::string& reply) {
  const std::string bytes = message::frame(reply);
  write_all(fd, bytes.data(), bytes.size(), Clock::now() + reply_deadline);
}

// Answers what needs no window thread: the list of windows, and bringing one forward.
std::string answer_at_once(std::string_view request) {
  switch (message::operation_of(request)) {
    case message::Operation::list_windows: {
      std::vector<message::ListedWindow> listed;
      for (auto window : top_level_windows()) {
        listed.push_back(
            {window,
             {window_class_name(window), window_caption(window), window_parent(window), is_window_visible(window)}});
      }
      return message::window_list_reply(listed);
    }
    case message::Operation::foreground: {
      const auto window = message::parse_foreground_request(request);
      const bool brought = window && is_local(*window) && set_foreground_window(*window);
      if (brought) notify_handed_over(*window);
      return message::foreground_reply(brought);
    }
    default: return message::foreground_reply(false);
  }
}

// A copy-data request, waiting for the window's thread to handle it.
struct Delivery {
  UniqueFd client;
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
    UniqueFd fd;
    Clock::time_point deadline;
    std::string bytes;  // what has arrived of the request frame
  };

  void listen_now() {
    const auto folder = runtime_folder();
    if (!ensure_private_folder(folder)) return;
    path_ = folder / instance_socket_name(getpid());
    sockaddr_un address;
    if (!fill_socket_address(path_, address)) return;
    UniqueFd listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listener) return;
    unlink(path_.c_str());
    if (bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener.get(), 128) != 0) {
      return;
    }
    chmod(path_.c_str(), 0600);
    listener_ = std::move(listener);
    std::atexit([] { InstanceServer::instance().stop(); });
    std::thread([this] { serve(); }).detach();
    std::thread([this] { deliver(); }).detach();
  }

  // One thread reads every request, each within its own deadline, and answers at once
  // what needs no window thread; hand-overs go to the delivery thread in order. A
  // connection that is done with here closes with its Pending.
  void serve() {
    std::vector<Pending> pending;
    for (;;) {
      std::vector<pollfd> entries{{listener_.get(), POLLIN, 0}};
      for (const auto& p : pending) entries.push_back({p.fd.get(), POLLIN, 0});
      auto wake = Clock::now() + std::chrono::seconds(1);
      for (const auto& p : pending) wake = std::min(wake, p.deadline);
      const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count();
      const int n = poll(entries.data(), entries.size(), static_cast<int>(std::max<long long>(wait, 0)));
      if (n < 0 && errno != EINTR) return;
      const auto now = Clock::now();
      std::vector<Pending> still;
      for (std::size_t i = 0; i < pending.size(); ++i) {
        Pending& p = pending[i];
        if (entries[i + 1].revents && !read_more(p)) continue;
        if (now >= p.deadline) continue;
        still.push_back(std::move(p));
      }
      pending = std::move(still);
      if (entries[0].revents & POLLIN) accept_all(pending);
    }
  }

  void accept_all(std::vector<Pending>& pending) {
    for (;;) {
      UniqueFd client(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
      if (!client) return;                          // EAGAIN: nothing more now
      if (!same_user_peer(client.get())) continue;  // not ours to talk to
      if (pending.size() >= max_pending) {
        const auto oldest = std::min_element(
            pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.deadline < b.deadline; });
        pending.erase(oldest);
      }
      pending.push_back({std::move(client), Clock::now() + request_deadline, {}});
    }
  }

  // False once the connection is done with here: closed, answered or handed on.
  bool read_more(Pending& p) {
    char buffer[4096];
    message::FrameScan scan;
    for (;;) {
      const ssize_t n = recv(p.fd.get(), buffer, sizeof buffer, MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      if (n <= 0) return false;
      p.bytes.append(buffer, static_cast<size_t>(n));
      scan = message::scan_frame(p.bytes);
      if (scan.state == message::FrameScan::State::oversized) return false;
      if (scan.state == message::FrameScan::State::whole) break;
    }
    if (scan.state != message::FrameScan::State::whole) return true;
    std::string request(scan.message);
    if (message::operation_of(request) != message::Operation::copy_data) {
      send_reply(p.fd.get(), answer_at_once(request));
      return false;
    }
    {
      std::lock_guard lock(deliveries_mutex_);
      // Beyond the limit the sender sees the connection end unanswered and tries again.
      if (deliveries_.size() >= max_deliveries) return false;
      deliveries_.push_back({std::move(p.fd), std::move(request)});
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
      // One that gave up waiting has told its user so: the text is not to arrive after all.
      if (peer_gone(next.client.get())) continue;
      set_answering(true);
      const auto request = message::parse_copy_data_request(next.request);
      message::CopyDataReply reply;
      if (request && is_local(request->window) && is_window(request->window)) {
        CopyData record{request->id, static_cast<std::uint32_t>(request->data.size()), request->data.data()};
        notify_handed_over(request->window);  // forward first: what the text opens is seen at once
        reply.result = send_message(request->window, msg::copy_data, 0, reinterpret_cast<LParam>(&record));
        reply.delivered = true;
      }
      send_reply(next.client.get(), message::copy_data_reply(reply));
      next.client.reset();
      set_answering(false);
    }
  }

  // At exit: no new copy finds this one any more, and a text a window took is answered
  // first. Its sender would otherwise count the hand-over as failed.
  void stop() {
    unlink(path_.c_str());
    std::unique_lock lock(answering_mutex_);
    answered_.wait_for(lock, reply_deadline, [this] { return !answering_; });
  }

  void set_answering(bool answering) {
    {
      std::lock_guard lock(answering_mutex_);
      answering_ = answering;
    }
    answered_.notify_all();
  }

  std::once_flag started_;
  std::filesystem::path path_;
  UniqueFd listener_;
  std::mutex deliveries_mutex_;  // guards deliveries_
  std::condition_variable deliveries_ready_;
  std::deque<Delivery> deliveries_;
  std::mutex answering_mutex_;  // guards answering_
  std::condition_variable answered_;
  bool answering_ = false;  // a hand-over is with a window, or its answer on the way
};

}  // namespace

void start_instance_server() { InstanceServer::instance().start(); }

}  // namespace cadenzo::platform::detail
