/*
 * Counts milliseconds on the steady clock from this file's static start time, adds an atomic
 * offset that tests set, and cuts the sum to 32 bits so it wraps.
 */
#include "platform/system/clock.h"

#include <atomic>
#include <chrono>

namespace cadenzo::platform {

namespace {
const auto process_start = std::chrono::steady_clock::now();
std::atomic<std::int64_t> tick_offset{0};

std::int64_t elapsed_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - process_start)
      .count();
}
}  // namespace

std::uint32_t tick_count() { return static_cast<std::uint32_t>(elapsed_ms() + tick_offset.load()); }

void shift_tick_count_to(std::uint32_t value) { tick_offset.store(static_cast<std::int64_t>(value) - elapsed_ms()); }

}  // namespace cadenzo::platform
