#pragma once
// Starting other programs from tests: the program under test, cadenzo-cli, helpers.
// Children inherit the test's private world (its environment).
#include <sys/types.h>

#include <string>
#include <vector>

namespace cadenzo::testing_support {

struct ProcessResult {
  int exit_code = -1;  // -1 when it was killed or did not start
  std::string out;
  std::string err;
  double seconds = 0;
};

// Runs to the end (killed after `timeout_ms`) and collects its output.
ProcessResult run_process(const std::string& program, const std::vector<std::string>& args, int timeout_ms = 60000);

// A child that runs alongside the test; killed if still running when destroyed.
class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  bool started() const { return pid_ > 0; }
  // The exit code, or -1 when it did not end within the time.
  int wait(int timeout_ms = 60000);

 private:
  pid_t pid_ = -1;
};

// Waits until the file exists; false after `timeout_ms`.
bool wait_for_file(const std::string& path, int timeout_ms = 20000);

// Where the built program and cadenzo-cli are.
std::string app_binary(const std::string& name);  // in the staged program folder

}  // namespace cadenzo::testing_support
