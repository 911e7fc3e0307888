/*
 * Runs other programs from tests through posix_spawn. run_process reads the child's stdout and
 * stderr through two pipes until both close or the deadline passes, then reaps the child.
 * ChildProcess starts a child without redirecting its output; its destructor kills and reaps the
 * child unless wait already did. Both use reap, which checks waitpid every 2 ms and kills the
 * child once its deadline passes.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/program_folder.h"

extern char** environ;

namespace cadenzo::testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// The pointers point into program and args, so those must outlive the returned vector. The list
// ends with nullptr, as posix_spawn expects.
std::vector<char*> argv_of(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// Waits for the child with a deadline; kills it when the time is up.
int reap(pid_t pid, Clock::time_point deadline) {
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (r < 0) return -1;
    if (Clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // Only a normal exit gives a code. Death by a signal, including the kill above, gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProcessResult run_process(const std::string& program, const std::vector<std::string>& args, int timeout_ms) {
  ProcessResult result;
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::milliseconds(timeout_ms);
  int out[2], err[2];
  // O_CLOEXEC keeps the pipe ends out of the child, except the copies that dup2 places on
  // descriptors 1 and 2. If a pipe cannot be made, exit_code stays -1.
  if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  auto argv = argv_of(program, args);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write ends so that read returns 0 once the child exits. Otherwise
  // the loop would end only at the deadline.
  close(out[1]);
  close(err[1]);
  if (spawned == 0) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_pipes = 2;
    while (open_pipes > 0 && Clock::now() < deadline) {
      if (poll(fds, 2, 50) <= 0) continue;
      for (int i = 0; i < 2; ++i) {
        // POLLHUP is included so that a pipe closed by the child is read once more, returns 0 and
        // is dropped. Setting its fd to -1 makes poll skip that entry.
        if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
        char buffer[4096];
        const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
        if (n > 0) {
          sinks[i]->append(buffer, static_cast<size_t>(n));
        } else {
          fds[i].fd = -1;
          --open_pipes;
        }
      }
    }
    // reap uses the same deadline, so reading and waiting together stay within timeout_ms.
    result.exit_code = reap(pid, deadline);
  }
  close(out[0]);
  close(err[0]);
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return result;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args) {
  auto argv = argv_of(program, args);
  if (posix_spawn(&pid_, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) pid_ = -1;
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

int ChildProcess::wait(int timeout_ms) {
  if (pid_ <= 0) return -1;
  const int code = reap(pid_, Clock::now() + std::chrono::milliseconds(timeout_ms));
  // pid_ is reset so that the destructor does not kill or wait for a child that has already been
  // reaped.
  pid_ = -1;
  return code;
}

bool wait_for_file(const std::string& path, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!std::filesystem::exists(path)) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

std::string app_binary(const std::string& name) { return (own_program_folder() / name).string(); }

}  // namespace cadenzo::testing_support
