/*
 * Tests the removal of temporary files left by writers that have ended, and TemporaryFileGuard,
 * which deletes its file when a terminating signal arrives. pid_after_prefix reads a writer's pid
 * from a file name, and remove_leftover_files uses it to delete only files whose writer no longer
 * runs. Forked children provide pids of ended processes and act as programs hit by signals. The
 * parent reads their wait status to learn how they ended.
 */
#include "platform/system/leftover_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace cadenzo::platform {
namespace {

namespace fs = std::filesystem;

// CADENZO_TEST_ROOT must be set in the test environment.
fs::path folder() { return fs::path(std::getenv("CADENZO_TEST_ROOT")) / "leftovers"; }

// A process id that no process has any more.
pid_t gone_pid() {
  // The child exits at once and is reaped, so its pid is free when this function returns, until
  // the system hands it out again.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST(LeftoverFiles, TheWritersIdIsTheNumberAfterThePrefix) {
  struct Case {
    const char* name;
    // nullopt means the name identifies no writer.
    std::optional<long> pid;
  } cases[] = {
      {"Settings.ini.tmp4711", 4711},
      {"Settings.ini.tmp", std::nullopt},
      {"Settings.ini.tmp47x", std::nullopt},
      {"Settings.ini", std::nullopt},
      {"settings.ini.tmp1", std::nullopt},
      {"Settings.ini.tmp-1", std::nullopt},
      {"Settings.ini.tmp12345678901", std::nullopt},
  };
  // Taken together, the cases give the rule. The prefix must match exactly, including case, and be
  // followed only by digits. A sign, trailing letters, no number, or a number too long for a pid
  // all give no pid.
  for (const auto& c : cases) EXPECT_EQ(pid_after_prefix(c.name, "Settings.ini.tmp"), c.pid) << c.name;
}

TEST(LeftoverFiles, OnlyClaimedFilesOfGoneWritersAreRemoved) {
  fs::remove_all(folder());
  fs::create_directories(folder() / "sub");
  // Only names made of x.tmp followed by digits are claimed.
  const auto writer_of = [](std::string_view name) { return pid_after_prefix(name, "x.tmp"); };
  const fs::path gone = folder() / ("x.tmp" + std::to_string(gone_pid()));
  // The test's parent and the test itself are both running, so neither file may be removed.
  const fs::path live = folder() / ("x.tmp" + std::to_string(getppid()));
  const fs::path mine = folder() / ("x.tmp" + std::to_string(getpid()));
  const fs::path other = folder() / "y.tmp1";
  // This file has a gone writer too, but it sits in a subfolder; since it must survive, removal
  // does not descend into subfolders.
  const fs::path nested = folder() / "sub" / ("x.tmp" + std::to_string(gone_pid()));
  for (const auto& path : {gone, live, mine, other, nested}) std::ofstream(path) << "x";
  // Only gone goes: other has no claiming prefix, live and mine have running writers, and nested
  // is below the folder.
  EXPECT_EQ(remove_leftover_files(folder(), writer_of), 1);
  EXPECT_FALSE(fs::exists(gone));
  for (const auto& path : {live, mine, other, nested}) EXPECT_TRUE(fs::exists(path)) << path;
  // A folder that does not exist is not an error; nothing is removed and the count is 0.
  EXPECT_EQ(remove_leftover_files(folder() / "missing", writer_of), 0);
}

// In a child: a guarded file, then the signal. What the child's end says, and whether
// the file is still there.
struct Ending {
  // Set only when the child died of the very signal it raised.
  bool killed_by_signal = false;
  int code = -1;
  bool file_left = true;
};

Ending guarded_child(int signal, bool own_handler) {
  fs::create_directories(folder());
  const fs::path file = folder() / ("guarded" + std::to_string(signal) + (own_handler ? "h" : ""));
  const pid_t child = fork();
  if (child == 0) {
    if (own_handler) {
      // A program that ends in its own way on the signal, as cadenzo-cli does.
      struct sigaction action {};
      // A lambda without captures converts to the plain function pointer that sa_handler needs.
      // Exit code 42 shows that this handler, not the default action, ended the child.
      action.sa_handler = [](int) { _exit(42); };
      sigaction(signal, &action, nullptr);
    }
    {
      TemporaryFileGuard guard(file);
      std::ofstream(file) << "half a ring tone";
      // raise delivers the signal while the guard is still alive, and neither the default action
      // nor _exit runs destructors. The file can therefore only go through a handler that the
      // guard installed.
      raise(signal);
    }
    // Reached only if the signal did not end the process; exit code 0 then counts as neither
    // killed nor 42.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Ending ending;
  ending.killed_by_signal = WIFSIGNALED(status) && WTERMSIG(status) == signal;
  ending.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ending.file_left = fs::exists(file);
  fs::remove(file);
  return ending;
}

TEST(TemporaryFileGuard, ATerminatingSignalRemovesTheFileThenEndsTheProcessAsItWould) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    const Ending plain = guarded_child(signal, false);
    // With no handler of its own, the child must still die by the signal, so the guard lets the
    // signal end the process after removing the file.
    EXPECT_TRUE(plain.killed_by_signal) << signal;
    EXPECT_FALSE(plain.file_left) << signal;
    const Ending handled = guarded_child(signal, true);
    EXPECT_EQ(handled.code, 42) << "the program's own handler still runs, signal " << signal;
    EXPECT_FALSE(handled.file_left) << signal;
  }
}

TEST(TemporaryFileGuard, AReleasedGuardTouchesNothingAndRestoresTheHandlers) {
  fs::create_directories(folder());
  const fs::path file = folder() / "kept";
  struct sigaction before {};
  sigaction(SIGTERM, nullptr, &before);
  {
    TemporaryFileGuard guard(file);
    // A released guard no longer owns the file, as after a rename into place, so its end must
    // leave the file alone.
    guard.release();
    std::ofstream(file) << "renamed into place";
  }
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  // Comparing sa_handler shows that the guard's handler is gone once the guard ends.
  EXPECT_EQ(after.sa_handler, before.sa_handler);
  EXPECT_TRUE(fs::exists(file));
}

}  // namespace
}  // namespace cadenzo::platform
