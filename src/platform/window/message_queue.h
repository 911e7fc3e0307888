#pragma once
// Per-thread message queues: posting from any thread, sending with the device's rules
// (same thread: a direct call; another thread: queued there and waited for, while the
// waiting thread still answers messages sent to it), thread messages, quit, blocking
// get, filtered peek, and window timers. Waiting never polls: a thread sleeps until a
// message is posted or sent to it, its nearest timer is due, or its event source
// (the display backend, on the UI thread) has input.
#include <cstdint>
#include <optional>

#include "platform/window/types.h"

namespace cadenzo::platform {

// Something besides the queue that can wake a waiting thread: the display backend's
// input on the UI thread. At most one per thread.
class EventSource {
 public:
  virtual ~EventSource() = default;
  // Sleeps until an event arrives, wake() is called, or the timeout (ms) passes;
  // no timeout means no limit. Called on the owning thread with no lock held.
  virtual void wait(std::optional<std::uint32_t> timeout_ms) = 0;
  // Ends a wait() in progress or the next one. Safe from any thread.
  virtual void wake() = 0;
  // Turns pending events into messages (posted with post_input_message). Owning thread.
  virtual void pump() = 0;
};

ThreadId current_thread_id();

// Creates the calling thread's queue if it has none yet (any message call does too).
void ensure_message_queue();
// Installs (or, with nullptr, removes) the calling thread's event source.
void set_event_source(EventSource* source);

// Which messages a get or peek takes: one window (none = any, thread messages
// included) and a range of numbers (both 0 = all).
struct MessageFilter {
  WindowHandle window;
  std::uint32_t first = 0;
  std::uint32_t last = 0;
};

// Any thread. False when the window or its thread's queue is gone.
bool post_message(WindowHandle window, std::uint32_t id, WParam wparam, LParam lparam);
// Any thread. False when the thread has no queue.
bool post_thread_message(ThreadId thread, std::uint32_t id, WParam wparam, LParam lparam);
// Input from the user (pointer, keys) for a window of this process; it is taken
// after posted messages and before paint and timers. Any thread.
bool post_input_message(WindowHandle window, std::uint32_t id, WParam wparam, LParam lparam);
// Makes the calling thread's next get_message return false with this exit code.
void post_quit_message(int exit_code);

// Calls the window's procedure and returns its result; 0 when the window is gone.
// For a window in another copy of the program only copy-data is delivered.
MessageResult send_message(WindowHandle window, std::uint32_t id, WParam wparam, LParam lparam);

// Blocks until a message that passes the filter is there and removes it. Messages
// sent from other threads are handled meanwhile. False for the quit message (its
// exit code is in message.wparam).
bool get_message(Message& message, const MessageFilter& filter = {});
// Like get_message without blocking; false when nothing passes the filter.
bool peek_message(Message& message, const MessageFilter& filter, bool remove);
// Hands the message to its window's procedure; 0 for thread messages and gone windows.
MessageResult dispatch_message(const Message& message);

// Window timers: the message timer (wparam = id) arrives after `period_ms` and then
// every period while nothing else is queued. Setting an existing id restarts it.
// Calls for windows of another thread are refused.
bool set_timer(WindowHandle window, std::uintptr_t id, std::uint32_t period_ms);
bool kill_timer(WindowHandle window, std::uintptr_t id);

}  // namespace cadenzo::platform
