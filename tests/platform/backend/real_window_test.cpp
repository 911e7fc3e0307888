// shell-demo in a real desktop window: an X server in memory (Xvfb) stands in for the
// desktop. Skipped where Xvfb is not installed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "support/child_process.h"

namespace cadenzo::platform {
namespace {

using testing_support::ChildProcess;
using testing_support::run_process;

TEST(RealWindowTest, TheDemoOpensItsWindowOnAnXServer) {
  if (!std::filesystem::exists("/usr/bin/Xvfb")) GTEST_SKIP() << "no Xvfb";
  // A display number of our own, from the process id, away from the usual ones.
  const int number = 100 + getpid() % 800;
  const std::string display = ":" + std::to_string(number);
  ChildProcess server("/usr/bin/Xvfb", {display, "-screen", "0", "800x800x24", "-nolisten", "tcp"});
  ASSERT_TRUE(server.started());
  ASSERT_TRUE(testing_support::wait_for_file("/tmp/.X11-unix/X" + std::to_string(number), 10000));
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("CADENZO_DISPLAY");
  unsetenv("SDL_VIDEODRIVER");
  // It runs until it is stopped: give it three seconds.
  const auto result = run_process(SHELL_DEMO_BINARY, {"--zoom=1"}, 3000);
  unsetenv("DISPLAY");
  EXPECT_NE(result.out.find("shell-demo ready"), std::string::npos) << result.err;
  EXPECT_EQ(result.err.find("no desktop window"), std::string::npos) << result.err;
  EXPECT_EQ(result.exit_code, -1) << "still running when stopped: " << result.err;
}

}  // namespace
}  // namespace cadenzo::platform
