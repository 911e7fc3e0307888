#pragma once
// The fail-fast report for broken invariants: logs "Zizez: " + message + " @ " +
// location, flushes the log, says the same on stderr and ends the process at once,
// without unwinding, with a non-zero exit code.
#include "base/wide_string.h"

namespace cadenzo {

inline constexpr int fatal_exit_code = 70;

[[noreturn]] void report_fatal(WStringView location, WStringView message);

}  // namespace cadenzo
