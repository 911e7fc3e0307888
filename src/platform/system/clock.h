#pragma once
// The handheld's millisecond tick counter.
#include <cstdint>

namespace cadenzo::platform {

// Milliseconds since the process started, as an unsigned 32-bit value that wraps.
// Safe from any thread.
std::uint32_t tick_count();

// Tests only: makes tick_count() read `value` now (and count on from there), so code
// can be run just before the 32-bit wrap.
void shift_tick_count_to(std::uint32_t value);

}  // namespace cadenzo::platform
