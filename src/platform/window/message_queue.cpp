/*
 * Implements per-thread message queues. A thread's MessageQueue is created on its first call,
 * recorded by thread id in a registry of weak pointers, and owned by a thread_local holder that
 * unregisters and closes it when the thread exits. Posting pushes onto the posted or input deque
 * and wakes the owner. A cross-thread send hands a SentMessage to the target queue, and the sender
 * waits on its own queue, still running messages sent to it. take serves sent messages, the event
 * source's pump, posted, input, quit, paint and timers in that order, then sleeps until woken or
 * until the nearest timer is due.
 */
#include "platform/window/message_queue.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include "platform/window/messages.h"
#include "platform/window/window_internal.h"

namespace cadenzo::platform {

namespace detail {

using Clock = std::chrono::steady_clock;

// A message sent from another thread, waiting to be handled by the queue's thread.
struct SentMessage {
  Message message;
  // The queue whose complete() records the result; its thread is the one blocked in
  // wait_for_reply.
  std::shared_ptr<MessageQueue> sender;
  MessageResult result = 0;
  bool done = false;  // guarded by the sender's mutex
};

class MessageQueue {
 public:
  explicit MessageQueue(ThreadId thread) : thread_(thread) {}

  ThreadId thread() const { return thread_; }

  // Input messages go to their own deque, which take reads only after every matching posted
  // message.
  void post(const Message& message, bool input) {
    {
      std::lock_guard lock(mutex_);
      (input ? input_ : posted_).push_back(message);
    }
    wake();
  }

  void post_quit(int code) {
    {
      std::lock_guard lock(mutex_);
      // Only one quit is pending at a time; a later call overwrites the exit code.
      quit_ = code;
    }
    wake();
  }

  // Another thread's send; false when this queue's thread has ended.
  bool deliver(const std::shared_ptr<SentMessage>& sent) {
    {
      std::lock_guard lock(mutex_);
      // After close() nothing more is accepted, so a sender never waits on a thread that will not
      // answer.
      if (closed_) return false;
      sent_.push_back(sent);
    }
    wake();
    return true;
  }

  // Called on the sender's queue by the thread that ran the message; done is set under the same
  // mutex wait_for_reply checks it under, so the reply cannot slip between the check and the wait.
  void complete(SentMessage& sent, MessageResult result) {
    {
      std::lock_guard lock(mutex_);
      sent.result = result;
      sent.done = true;
    }
    wake();
  }

  // The sending side: waits for the reply while answering messages sent to us.
  MessageResult wait_for_reply(SentMessage& sent) {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (sent.done) return sent.result;
      if (!sent_.empty()) {
        handle_one_sent(lock);
        continue;
      }
      // No predicate: every wakeup, spurious or not, loops back to recheck done and sent_.
      condition_.wait(lock);
    }
  }

  void set_source(EventSource* source) {
    std::lock_guard lock(mutex_);
    source_ = source;
  }

  bool take(Message& message, const MessageFilter& filter, bool remove, bool block) {
    std::unique_lock lock(mutex_);
    for (;;) {
      while (!sent_.empty()) handle_one_sent(lock);
      if (source_) {
        EventSource* source = source_;
        // pump posts input through post_input_message, which takes this mutex, so the lock must be
        // released around it.
        lock.unlock();
        source->pump();
        lock.lock();
        // A message sent during the pump is run before anything queued is considered.
        if (!sent_.empty()) continue;
      }
      // The first matching message in each deque is taken, not necessarily the front one; posted
      // messages win over input.
      if (take_queued(posted_, message, filter, remove) || take_queued(input_, message, filter, remove)) return true;
      // Quit is only returned to a filter with no window, since it belongs to no window.
      if (quit_ && !filter.window && passes(filter, msg::quit)) {
        message = Message{{}, msg::quit, static_cast<WParam>(*quit_), 0};
        // A peek without remove leaves the quit pending.
        if (remove) quit_.reset();
        return true;
      }
      // Paint ignores remove: the window stays in paint_ until remove_paint or forget_window drops
      // it.
      if (take_paint(message, filter)) return true;
      const auto now = Clock::now();
      if (take_timer(message, filter, now, remove)) return true;
      if (!block) return false;

      // Only timers passing the filter set the deadline, so a filtered wait does not wake for
      // timers it cannot take.
      const auto deadline = nearest_timer(filter);
      if (source_) {
        std::optional<std::uint32_t> timeout;
        if (deadline) {
          // Rounded up so the thread does not wake before the timer is due, e.g. 2.3 ms left
          // becomes 3 ms; a past deadline clamps to 0.
          const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now).count();
          timeout = static_cast<std::uint32_t>(std::max<long long>(ms, 0));
        }
        EventSource* source = source_;
        // Cleared before unlocking; a wake() arriving between unlock and wait() still ends that
        // wait through source->wake().
        woken_ = false;
        lock.unlock();
        source->wait(timeout);
        lock.lock();
      } else if (deadline) {
        // woken_ is set by wake() under the mutex before it notifies, so a notification cannot be
        // missed.
        condition_.wait_until(lock, *deadline, [&] { return woken_; });
      } else {
        condition_.wait(lock, [&] { return woken_; });
      }
      // Whatever ended the sleep, the loop rescans every queue from the top.
      woken_ = false;
    }
  }

  bool set_timer(WindowHandle window, std::uintptr_t id, std::uint32_t period) {
    std::lock_guard lock(mutex_);
    // The first firing is one period from now, e.g. a period of 250 ms fires 250 ms after this
    // call.
    const auto due = Clock::now() + std::chrono::milliseconds(period);
    auto it = std::find_if(timers_.begin(), timers_.end(), [&](auto& t) { return t.window == window && t.id == id; });
    // The same window and id restart the existing timer instead of adding a second one.
    if (it != timers_.end()) {
      it->period = period;
      it->due = due;
    } else {
      timers_.push_back({window, id, period, due});
    }
    return true;
  }

  bool kill_timer(WindowHandle window, std::uintptr_t id) {
    std::lock_guard lock(mutex_);
    const auto before = timers_.size();
    std::erase_if(timers_, [&](auto& t) { return t.window == window && t.id == id; });
    return timers_.size() != before;
  }

  void add_paint(WindowHandle window) {
    {
      std::lock_guard lock(mutex_);
      // A window is listed at most once, so it has at most one pending paint.
      if (std::find(paint_.begin(), paint_.end(), window) != paint_.end()) return;
      paint_.push_back(window);
    }
    wake();
  }

  // No wake: removing a paint never makes a new message available.
  void remove_paint(WindowHandle window) {
    std::lock_guard lock(mutex_);
    std::erase(paint_, window);
  }

  void forget_window(WindowHandle window) {
    std::lock_guard lock(mutex_);
    std::erase(paint_, window);
    std::erase_if(timers_, [&](auto& t) { return t.window == window; });
  }

  // The thread is ending: whoever waits for a reply from it gets 0.
  void close() {
    // Pending sends are swapped out under the lock and completed after it is released, so this
    // mutex is never held while a sender's mutex is taken.
    std::deque<std::shared_ptr<SentMessage>> orphans;
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
      orphans.swap(sent_);
    }
    // Every waiting sender receives 0 as its reply.
    for (auto& sent : orphans) sent->sender->complete(*sent, 0);
  }

  void wake() {
    EventSource* source;
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
      source = source_;
    }
    // The notify and the source wake happen outside the lock.
    condition_.notify_all();
    if (source) source->wake();
  }

 private:
  struct WindowTimer {
    WindowHandle window;
    std::uintptr_t id;
    std::uint32_t period;
    Clock::time_point due;
  };

  static bool passes(const MessageFilter& filter, std::uint32_t id) {
    // Both bounds 0 accept every id; otherwise the range is inclusive, e.g. first 0x0200 and last
    // 0x0203 accept both ends.
    return (filter.first == 0 && filter.last == 0) || (id >= filter.first && id <= filter.last);
  }
  static bool passes(const MessageFilter& filter, const Message& message) {
    // A filter with no window accepts messages for any window, including thread messages.
    return (!filter.window || filter.window == message.window) && passes(filter, message.id);
  }

  bool take_queued(std::deque<Message>& queue, Message& message, const MessageFilter& filter, bool remove) {
    auto it = std::find_if(queue.begin(), queue.end(), [&](const Message& m) { return passes(filter, m); });
    if (it == queue.end()) return false;
    message = *it;
    if (remove) queue.erase(it);
    return true;
  }

  // A paint message stays due until the window is validated.
  bool take_paint(Message& message, const MessageFilter& filter) {
    for (auto window : paint_) {
      Message candidate{window, msg::paint, 0, 0};
      if (passes(filter, candidate)) {
        message = candidate;
        return true;
      }
    }
    return false;
  }

  bool take_timer(Message& message, const MessageFilter& filter, Clock::time_point now, bool remove) {
    WindowTimer* earliest = nullptr;
    for (auto& t : timers_) {
      // Among due timers the one with the earliest due time wins; on equal times the first in the
      // list is kept.
      if (t.due <= now && passes(filter, Message{t.window, msg::timer, t.id, 0}) &&
          (!earliest || t.due < earliest->due)) {
        earliest = &t;
      }
    }
    if (!earliest) return false;
    message = Message{earliest->window, msg::timer, earliest->id, 0};
    // Rescheduled from now rather than from the old due time, so a late take causes no burst of
    // catch-up timers: period 100 ms, due at 1000, taken at 1150, next due at 1250. A peek without
    // remove leaves it due.
    if (remove) earliest->due = now + std::chrono::milliseconds(earliest->period);
    return true;
  }

  std::optional<Clock::time_point> nearest_timer(const MessageFilter& filter) const {
    std::optional<Clock::time_point> nearest;
    for (auto& t : timers_) {
      if (passes(filter, Message{t.window, msg::timer, t.id, 0}) && (!nearest || t.due < *nearest)) nearest = t.due;
    }
    return nearest;
  }

  // Runs one message sent from another thread; the lock is dropped during the call.
  void handle_one_sent(std::unique_lock<std::mutex>& lock) {
    // The shared_ptr copy keeps the record alive after it leaves the deque.
    auto sent = sent_.front();
    sent_.pop_front();
    // The procedure runs unlocked so it can post, send or set timers on this same queue.
    lock.unlock();
    const auto& m = sent->message;
    const MessageResult result = call_procedure(m.window, m.id, m.wparam, m.lparam);
    sent->sender->complete(*sent, result);
    lock.lock();
  }

  const ThreadId thread_;
  std::mutex mutex_;  // guards everything below
  std::condition_variable condition_;
  std::deque<Message> posted_;
  std::deque<Message> input_;
  std::deque<std::shared_ptr<SentMessage>> sent_;
  std::optional<int> quit_;
  std::vector<WindowTimer> timers_;
  std::vector<WindowHandle> paint_;
  EventSource* source_ = nullptr;
  bool woken_ = false;
  bool closed_ = false;
};

namespace {

std::mutex registry_mutex;  // guards queues
// Never destroyed: a detached thread that ends during the process's exit still retires its queue.
auto& queues = *new std::map<ThreadId, std::weak_ptr<MessageQueue>>();

// Owns the thread's queue and retires it when the thread ends.
struct ThreadQueueHolder {
  std::shared_ptr<MessageQueue> queue;
  // Runs at thread exit: the registry entry goes first so lookups stop finding the queue, then
  // pending senders are answered, then the thread's windows are forgotten.
  ~ThreadQueueHolder() {
    if (!queue) return;
    {
      std::lock_guard lock(registry_mutex);
      queues.erase(queue->thread());
    }
    queue->close();
    forget_thread_windows(queue->thread());
  }
};

thread_local ThreadQueueHolder thread_queue;

}  // namespace

std::shared_ptr<MessageQueue> current_queue() {
  if (!thread_queue.queue) {
    // The queue is created before the registry lock is taken; only the map insert is guarded.
    thread_queue.queue = std::make_shared<MessageQueue>(current_thread_id());
    std::lock_guard lock(registry_mutex);
    queues[thread_queue.queue->thread()] = thread_queue.queue;
  }
  return thread_queue.queue;
}

std::shared_ptr<MessageQueue> queue_of_thread(ThreadId thread) {
  std::lock_guard lock(registry_mutex);
  auto it = queues.find(thread);
  // An expired entry yields nullptr, the same as a missing one.
  return it == queues.end() ? nullptr : it->second.lock();
}

void queue_add_paint(const std::shared_ptr<MessageQueue>& queue, WindowHandle window) { queue->add_paint(window); }
void queue_remove_paint(const std::shared_ptr<MessageQueue>& queue, WindowHandle window) {
  queue->remove_paint(window);
}
void queue_forget_window(const std::shared_ptr<MessageQueue>& queue, WindowHandle window) {
  queue->forget_window(window);
}

}  // namespace detail

using detail::current_queue;

ThreadId current_thread_id() {
  // Cached per thread so the kernel thread id is fetched with a syscall only once per thread.
  static thread_local const ThreadId id = static_cast<ThreadId>(syscall(SYS_gettid));
  return id;
}

void ensure_message_queue() { current_queue(); }

void set_event_source(EventSource* source) { current_queue()->set_source(source); }

bool post_message(WindowHandle window, std::uint32_t id, WParam wparam, LParam lparam) {
  auto queue = detail::queue_of_window(window);
  if (!queue) return false;
  queue->post(Message{window, id, wparam, lparam}, false);
  return true;
}

bool post_thread_message(ThreadId thread, std::uint32_t id, WParam wparam, LParam lparam) {
  auto queue = detail::queue_of_thread(thread);
  if (!queue) return false;
  queue->post(Message{{}, id, wparam, lparam}, false);
  return true;
}

bool post_input_message(WindowHandle window, std::uint32_t id, WParam wparam, LParam lparam) {
  auto queue = detail::queue_of_window(window);
  if (!queue) return false;
  queue->post(Message{window, id, wparam, lparam}, true);
  return true;
}

void post_quit_message(int exit_code) { current_queue()->post_quit(exit_code); }

MessageResult send_message(WindowHandle window, std::uint32_t id, WParam wparam, LParam lparam) {
  // For a window in another process only copy-data with a non-null lparam is forwarded; anything
  // else returns 0.
  if (!detail::is_local(window)) {
    MessageResult result = 0;
    if (id == msg::copy_data && lparam) {
      detail::send_remote_copy_data(window, *reinterpret_cast<const CopyData*>(lparam), result);
    }
    return result;
  }
  auto target = detail::queue_of_window(window);
  if (!target) return 0;
  auto own = current_queue();
  // Same thread: a direct call with no queueing, so it cannot wait on itself.
  if (target == own) return detail::call_procedure(window, id, wparam, lparam);
  auto sent = std::make_shared<detail::SentMessage>();
  sent->message = Message{window, id, wparam, lparam};
  sent->sender = own;
  // The target's thread has ended, so 0 is returned instead of waiting forever.
  if (!target->deliver(sent)) return 0;
  return own->wait_for_reply(*sent);
}

bool get_message(Message& message, const MessageFilter& filter) {
  // A blocking take returns only with a message, so the result is judged by the message id.
  current_queue()->take(message, filter, true, true);
  return message.id != msg::quit;
}

bool peek_message(Message& message, const MessageFilter& filter, bool remove) {
  return current_queue()->take(message, filter, remove, false);
}

MessageResult dispatch_message(const Message& message) {
  // Thread messages carry no window, so there is no procedure to call.
  if (!message.window) return 0;
  return detail::call_procedure(message.window, message.id, message.wparam, message.lparam);
}

bool set_timer(WindowHandle window, std::uintptr_t id, std::uint32_t period_ms) {
  auto queue = detail::queue_of_window(window);
  // Timers live in the owning thread's queue and fire only from its take, so other threads are
  // refused.
  if (!queue || queue != current_queue()) return false;
  return queue->set_timer(window, id, period_ms);
}

bool kill_timer(WindowHandle window, std::uintptr_t id) {
  auto queue = detail::queue_of_window(window);
  if (!queue || queue != current_queue()) return false;
  return queue->kill_timer(window, id);
}

}  // namespace cadenzo::platform
