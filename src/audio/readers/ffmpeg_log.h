#pragma once
// FFmpeg's messages go to the program's log (errors and warnings only), never to the
// terminal or the screen. Safe to call from any thread, any number of times.
namespace cadenzo {

void route_ffmpeg_log();

}  // namespace cadenzo
