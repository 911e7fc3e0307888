// Every test process starts in a world of its own: fresh per-user folders, so no test
// sees the user's registry, logs or running copies of the program, nor another test's.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string private_root;

void make_private_world() {
  char pattern[] = "/tmp/cadenzo-test-XXXXXX";
  const char* root = mkdtemp(pattern);
  if (!root) return;
  private_root = root;
  for (const char* folder : {"config", "state", "data", "run", "home"}) {
    std::filesystem::create_directories(private_root + "/" + folder);
  }
  setenv("XDG_CONFIG_HOME", (private_root + "/config").c_str(), 1);
  setenv("XDG_STATE_HOME", (private_root + "/state").c_str(), 1);
  setenv("XDG_DATA_HOME", (private_root + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (private_root + "/cache").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (private_root + "/run").c_str(), 1);
  setenv("HOME", (private_root + "/home").c_str(), 1);
  setenv("CADENZO_TEST_ROOT", private_root.c_str(), 1);
  // The user folders come from the world's user-dirs.dirs, not the developer's session.
  for (const char* name : {"XDG_MUSIC_DIR", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR", "XDG_DOWNLOAD_DIR"}) unsetenv(name);
  // Programs a test starts never open a window on the developer's desktop.
  setenv("CADENZO_DISPLAY", "none", 0);
}

}  // namespace

int main(int argc, char** argv) {
  // A child started by a test (a second copy of the program, say) shares its world.
  if (!std::getenv("CADENZO_TEST_ROOT")) make_private_world();
  testing::InitGoogleTest(&argc, argv);
  // Tests start threads (the instance link, workers): death tests must re-run the binary.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int result = RUN_ALL_TESTS();
  if (!private_root.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(private_root, ignored);
  }
  return result;
}
