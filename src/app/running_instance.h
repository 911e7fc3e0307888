#pragma once
// The single-instance hand-over: a second copy of the program gives its command line
// to the running one and ends. It decides within three seconds whatever the others do:
// a copy that is still starting (holding the start-up lock) or that lives but does not
// answer is never taken for "no copy running", nor for one that took the command line.
// UI thread, at start-up.
#include "base/wide_string.h"
#include "platform/window/types.h"

namespace cadenzo {

enum class InstanceCheck {
  alone,        // no other copy runs: start, holding the start-up lock
  handed_over,  // the running copy took the command line: end
  undecided,    // another copy is starting, or runs and did not take it: end, saying so
};

// The exit code of a copy that could not tell whether another one runs.
inline constexpr int undecided_exit_code = 75;

class RunningInstance {
 public:
  static InstanceCheck show_running_instance_open_bracket(WStringView command_line, WStringView instance_name);
  // The visitor of the top-level windows: 1 to go on, 0 to stop.
  static int EnumProc(platform::WindowHandle window);
  // Releases the start-up lock if this process holds it; safe to call again.
  static void release_startup_lock();
};

}  // namespace cadenzo
