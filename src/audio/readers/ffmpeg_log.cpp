/*
 * Installs, once per process, an FFmpeg log callback that formats each warning or more severe
 * message into the program's log.
 */
#include "audio/readers/ffmpeg_log.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <mutex>

#include "base/log.h"

namespace cadenzo {
namespace {

void to_program_log(void* context, int level, const char* format, va_list arguments) {
  // FFmpeg's level numbers rise as severity falls, so anything above warning is dropped.
  if (level > AV_LOG_WARNING) return;
  char line[512];
  int prefix = 1;
  // Lines longer than the buffer are cut short.
  av_log_format_line2(context, level, format, arguments, line, sizeof line, &prefix);
  get_log() << "FFmpeg " << line;
}

}  // namespace

void route_ffmpeg_log() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_callback(to_program_log); });
}

}  // namespace cadenzo
