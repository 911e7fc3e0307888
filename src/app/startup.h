#pragma once
// The program's start-up and teardown, in order. Returns the process exit code: 0
// after a normal run or a hand-over to a running copy, non-zero when start-up failed.
#include "scheduler/application.h"

namespace cadenzo {

inline constexpr int skin_failure_exit_code = 1;
inline constexpr WStringView instance_name = u"Cadenzo";

// After the single-instance check: the program, holding the start-up lock until its
// main form is built. `command_line` names the songs to open, as join_command_line
// writes them; the first opens once the main form runs. `scripted`: a script drives the
// program and nobody reads its screen, so a start-up that fails says why on stderr too.
int run_program(InstanceHandle instance, WStringView command_line, bool scripted);

}  // namespace cadenzo
