#pragma once
// What the queue and the window table ask of each other; not for use outside window/.
#include <chrono>
#include <functional>
#include <memory>

#include "platform/window/messages.h"
#include "platform/window/types.h"

namespace cadenzo::platform::detail {

class MessageQueue;

std::shared_ptr<MessageQueue> queue_of_thread(ThreadId thread);
std::shared_ptr<MessageQueue> current_queue();  // created on demand

// The owning queue of a live local window, or null.
std::shared_ptr<MessageQueue> queue_of_window(WindowHandle window);
// Calls the window's current procedure on this thread; 0 when it is gone.
MessageResult call_procedure(WindowHandle window, std::uint32_t id, WParam wparam, LParam lparam);

// Queue bookkeeping driven by the window table.
void queue_add_paint(const std::shared_ptr<MessageQueue>& queue, WindowHandle window);
void queue_remove_paint(const std::shared_ptr<MessageQueue>& queue, WindowHandle window);
void queue_forget_window(const std::shared_ptr<MessageQueue>& queue, WindowHandle window);

bool is_local(WindowHandle window);
// The thread has ended: its windows go with it (no messages: nobody is left to answer).
void forget_thread_windows(ThreadId thread);
// Copy-data to a window of another process; false when it cannot be delivered, or its
// answer has not come by the deadline (a few seconds from now without one).
bool send_remote_copy_data(WindowHandle window, const CopyData& data, MessageResult& result);
bool send_remote_copy_data(WindowHandle window, const CopyData& data, MessageResult& result,
                           std::chrono::steady_clock::time_point deadline);
bool remote_set_foreground(WindowHandle window);
// Tells the observer that another copy reached the window (WindowObserver::on_handed_over).
void notify_handed_over(WindowHandle window);

}  // namespace cadenzo::platform::detail

#include <chrono>
#include <optional>
#include <string>

namespace cadenzo::platform::detail {

// What the enumeration learnt about a window of another process.
struct RemoteWindow {
  std::u16string class_name;
  std::u16string caption;
  WindowHandle parent;
  bool visible = false;
};
std::optional<RemoteWindow> remote_window(WindowHandle window);
// Lists the top-level windows of the other running copies; stops when `visit` says so.
// Returns false when `visit` stopped the walk. Copies that live but give no answer
// before the deadline are counted in `silent_copies`.
bool enumerate_remote_windows(const std::function<bool(WindowHandle)>& visit,
                              std::chrono::steady_clock::time_point deadline, int& silent_copies);
// Starts answering other copies (idempotent). Called when the first window appears.
void start_instance_server();

}  // namespace cadenzo::platform::detail
