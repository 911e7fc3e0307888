#pragma once
// The single-instance hand-over: a second copy of the program gives its command line
// to the running one and ends. UI thread, at start-up.
#include "base/wide_string.h"
#include "platform/window/types.h"

namespace cadenzo {

class RunningInstance {
 public:
  // True when another copy runs and has been handed the command line (or its dialog
  // was brought forward): the caller must end at once. Holds the start-up lock on
  // return when it could be taken.
  static bool show_running_instance_open_bracket(WStringView command_line, WStringView instance_name);
  // The visitor of the top-level windows: 1 to go on, 0 to stop.
  static int EnumProc(platform::WindowHandle window);
  // Releases the start-up lock if this process holds it; safe to call again.
  static void release_startup_lock();
};

}  // namespace cadenzo
