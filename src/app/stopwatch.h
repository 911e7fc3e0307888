#pragma once
// Seconds between two readings of the millisecond tick counter.
#include "platform/system/clock.h"

namespace cadenzo {

class Stopwatch {
 public:
  Stopwatch() { start(); }
  void start() { reading_ = platform::tick_count(); }
  // Seconds since the previous reading (millisecond resolution); this becomes the new one.
  double lap() {
    const auto now = platform::tick_count();
    const double seconds = static_cast<double>(now - reading_) * 0.001;
    reading_ = now;
    return seconds;
  }

 private:
  std::uint32_t reading_ = 0;
};

}  // namespace cadenzo
