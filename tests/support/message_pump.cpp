/*
 * Drains the calling thread's message queue by peeking with removal and dispatching each message.
 * It does this either until a condition holds or a time limit passes, or once over what is queued
 * now.
 */
#include "support/message_pump.h"

#include <chrono>
#include <thread>

#include "platform/window/message_queue.h"

namespace cadenzo::testing_support {

bool pump_until(const std::function<bool()>& done, int limit_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  platform::Message message;
  while (!done()) {
    // The condition is checked before the deadline, so one that already holds returns true even
    // with a limit of zero.
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (platform::peek_message(message, {}, true)) {
      platform::dispatch_message(message);
    } else {
      // Waits a millisecond when nothing is queued, so polling does not spin.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return true;
}

void pump_pending() {
  platform::Message message;
  while (platform::peek_message(message, {}, true)) platform::dispatch_message(message);
}

}  // namespace cadenzo::testing_support
