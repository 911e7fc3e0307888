/*
 * Logs the failure, flushes the log, writes the same text as UTF-8 to stderr and ends the process
 * at once.
 */
#include "base/fatal.h"

#include <unistd.h>

#include <cstdio>

#include "base/log.h"
#include "platform/system/utf.h"

namespace cadenzo {

void report_fatal(WStringView location, WStringView message) {
  TextSink& log = get_log();
  log << "Zizez: " << message << " @ " << location << "\n";
  log.flush();
  const std::string line =
      "cadenzo: fatal: " + platform::utf16_to_utf8(message) + " @ " + platform::utf16_to_utf8(location) + "\n";
  // Raw write and _exit bypass stdio buffers, destructors and atexit handlers.
  [[maybe_unused]] const auto written = write(STDERR_FILENO, line.data(), line.size());
  _exit(fatal_exit_code);
}

}  // namespace cadenzo
