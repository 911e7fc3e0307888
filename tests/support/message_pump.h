#pragma once
// Runs the calling thread's messages in tests: until a condition holds or time is up.
#include <functional>

namespace cadenzo::testing_support {

// Dispatches messages until `done` returns true (checked after each message) or
// `limit_ms` passed; returns `done()`.
bool pump_until(const std::function<bool()>& done, int limit_ms = 5000);
// Dispatches what is queued now (and sent meanwhile), without waiting.
void pump_pending();

}  // namespace cadenzo::testing_support
