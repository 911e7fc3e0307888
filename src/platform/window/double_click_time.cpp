/*
 * One atomic holds the time in milliseconds, so any thread can read or set it without a lock.
 */
#include "platform/window/double_click_time.h"

#include <algorithm>
#include <atomic>

namespace cadenzo::platform {

namespace {

std::atomic<long long> milliseconds{default_double_click_time.count()};

}  // namespace

std::chrono::milliseconds double_click_time() { return std::chrono::milliseconds(milliseconds.load()); }

void set_double_click_time(std::chrono::milliseconds time) {
  // A value of 50 ms is stored as 100, and 3000 ms as 1000.
  milliseconds = std::clamp(time, shortest_double_click_time, longest_double_click_time).count();
}

}  // namespace cadenzo::platform
