/*
 * Passes each message box to the handler installed through set_message_box_handler, which a mutex
 * guards. With no handler set, it writes the caption and text to stderr and answers on its own.
 */
#include "platform/shell/message_box.h"

#include <cstdio>
#include <mutex>

#include "platform/system/utf.h"
#include "platform/window/messages.h"

namespace cadenzo::platform {

namespace {
std::mutex handler_mutex;  // guards handler
MessageBoxHandler handler;
}  // namespace

int message_box(WindowHandle owner, std::u16string_view text, std::u16string_view caption, std::uint32_t style) {
  MessageBoxHandler current;
  {
    std::lock_guard lock(handler_mutex);
    // The handler is copied under the lock and called after the lock is released, so a handler
    // that waits for an answer does not hold the mutex meanwhile.
    current = handler;
  }
  if (current) return current(owner, text, caption, style);
  std::fprintf(stderr, "%s: %s\n", utf16_to_utf8(caption).c_str(), utf16_to_utf8(text).c_str());
  // Nobody can answer: a question gets the cautious answer.
  return (style & 0xF) == message_box_style::yes_no ? command_id::no : command_id::ok;
}

void set_message_box_handler(MessageBoxHandler new_handler) {
  std::lock_guard lock(handler_mutex);
  handler = std::move(new_handler);
}

}  // namespace cadenzo::platform
