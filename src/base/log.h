#pragma once
// The program log. Off unless the registry value "Log" under the program's key is
// non-zero; the switch is read at every statement, and each switching on starts a new
// file "<program>.txt<milliseconds since 1970>" in the per-user state folder.
//   get_log() << "FormImpl::window_proc WM_COMMAND IDOK" << "\n";
#include "base/text_sink.h"

namespace cadenzo {

// The current sink. Safe from any thread: a sink replaced while another thread still
// writes to it is closed, not destroyed, so late writes are dropped harmlessly.
TextSink& get_log();

}  // namespace cadenzo
