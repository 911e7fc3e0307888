/*
 * Forwards the module's own error lines and FFmpeg's warnings and errors to the program's log
 * function. The function pointer is held in an atomic, so a thread reading it while route_log
 * stores it always sees a whole pointer.
 */
#include "audio/ffmpeg/module/module_log.h"

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include <atomic>
#include <cstdio>

namespace cadenzo::ffmpeg {
namespace {

// Null until route_log runs; until then write drops every line.
std::atomic<LogLine> program_log{nullptr};

void write(const char* line) {
  if (const LogLine log = program_log.load()) log(line);
}

void from_ffmpeg(void* context, int level, const char* format, va_list arguments) {
  // Lower levels are more severe in FFmpeg, so this keeps panic, fatal, error and warning and
  // drops the rest.
  if (level > AV_LOG_WARNING) return;
  char text[512];
  int prefix = 1;
  av_log_format_line2(context, level, format, arguments, text, sizeof text, &prefix);
  char line[530];
  std::snprintf(line, sizeof line, "FFmpeg %s", text);
  write(line);
}

}  // namespace

void route_log(LogLine log) {
  program_log = log;
  av_log_set_callback(from_ffmpeg);
}

void log_error(const char* what, int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  char line[256];
  std::snprintf(line, sizeof line, "%s error=%s\n", what, text);
  write(line);
}

}  // namespace cadenzo::ffmpeg
