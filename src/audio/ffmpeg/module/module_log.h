#pragma once
// The module's log: its own reports and FFmpeg's messages (errors and warnings only)
// go to the program's log through the function the program gave, never to the
// terminal.
#include "audio/ffmpeg/ffmpeg_interface.h"

namespace cadenzo::ffmpeg {

// Once, before anything else runs in the module.
void route_log(LogLine log);
// "WHAT error=FFMPEG'S TEXT".
void log_error(const char* what, int code);

}  // namespace cadenzo::ffmpeg
