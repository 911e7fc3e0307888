/*
 * Starts a program found on PATH with posix_spawnp, passing the current environment and no shell.
 * A detached thread waits for the child so it does not linger as a zombie. open_with_desktop uses
 * $CADENZO_OPENER as the opener, or xdg-open when that variable is unset or empty.
 */
#include "platform/desktop/desktop_open.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>

extern char** environ;

namespace cadenzo::platform {

bool start_detached(const std::string& program, const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  // argv[0] is the program name itself, and the array ends with a null pointer as exec expects.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
  // Nobody waits for the opener; this thread only keeps it from lingering as a zombie.
  std::thread([pid] {
    int status = 0;
    // The wait is retried only when a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool open_with_desktop(const std::string& host_path) {
  const char* opener = std::getenv("CADENZO_OPENER");
  return start_detached(opener && *opener ? opener : "xdg-open", {host_path});
}

}  // namespace cadenzo::platform
