// Saves killed or stopped by a signal at any moment: the target is the old file or the
// whole new one, and a temporary file left by a killed save goes at the next save. Runs
// cadenzo-cli with and without a file system that can make unnamed files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "audio/support/fixtures.h"
#include "conversion/target_file.h"
#include "platform/system/utf.h"
#include "support/host_file.h"

extern char** environ;

namespace cadenzo {
namespace {

namespace fs = std::filesystem;
using testing_support::read_host_file;

// Starts cadenzo-cli, with the shim preloaded when `no_tmpfile` says so; `sigterm_at_rename`
// names a path whose rename meets SIGTERM.
pid_t start_cli(const std::vector<std::string>& args, bool no_tmpfile, const std::string& sigterm_at_rename = {}) {
  std::vector<std::string> argv{std::string(CADENZO_APP_DIR) + "/cadenzo-cli"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<std::string> env;
  std::string asan_options;
  for (char** e = environ; *e; ++e) {
    // The first of two equal names wins: the sanitizer options are set once, below.
    if (std::string_view(*e).starts_with("ASAN_OPTIONS=")) {
      asan_options = *e + std::strlen("ASAN_OPTIONS=");
      continue;
    }
    env.emplace_back(*e);
  }
  std::string preload;
  if (no_tmpfile) preload = NO_TMPFILE_SHIM;
  if (!sigterm_at_rename.empty()) {
    preload += std::string(preload.empty() ? "" : ":") + SIGNAL_AT_RENAME_SHIM;
    env.push_back("CADENZO_SIGTERM_AT_RENAME_TO=" + sigterm_at_rename);
  }
  if (!preload.empty()) {
    env.push_back("LD_PRELOAD=" + preload);
    // Under the sanitizers the shim comes before their runtime, which they must be told is fine.
    asan_options += std::string(asan_options.empty() ? "" : ":") + "verify_asan_link_order=0:detect_leaks=0";
  }
  if (!asan_options.empty()) env.push_back("ASAN_OPTIONS=" + asan_options);
  std::vector<char*> raw_argv, raw_env;
  for (auto& a : argv) raw_argv.push_back(a.data());
  for (auto& e : env) raw_env.push_back(e.data());
  raw_argv.push_back(nullptr);
  raw_env.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, raw_argv.data(), raw_env.data());
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int wait_exit(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<fs::path> temporaries_in(const fs::path& folder) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.' && name.ends_with(".part")) found.push_back(entry.path());
  }
  return found;
}

// Whether the process has the file open: the save has begun.
bool has_open(pid_t pid, const fs::path& file) {
  std::error_code error;
  const fs::path wanted = fs::canonical(file, error);
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    if (fs::read_symlink(entry.path(), error) == wanted) return true;
  }
  return false;
}

class Leftovers : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    folder_ = fs::path(test::fixture_folder()) / (GetParam() ? "no_tmpfile" : "tmpfile");
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    source_ = test::pcm_wav("leftover_source.wav", {.channels = 2, .seconds = 20.0});
    target_ = folder_ / "ring.mp3";
  }
  std::vector<std::string> cut() const { return {"cut", source_, "-o", target_.string(), "--force"}; }

  fs::path folder_;
  std::string source_;
  fs::path target_;
};

TEST_P(Leftovers, SavesKilledAtAnyMomentLeaveTheOldOrTheWholeFileAndTheNextSaveClearsUp) {
  ASSERT_EQ(wait_exit(start_cli(cut(), GetParam())), 0);
  const std::string whole = read_host_file(target_);
  ASSERT_GT(whole.size(), 10000u);
  std::ofstream(target_, std::ios::binary) << "the old ring tone";
  std::mt19937 random(20261213);
  std::uniform_int_distribution<int> moment_ms(0, 250);
  for (int kill_number = 0; kill_number < 12; ++kill_number) {
    const pid_t pid = start_cli(cut(), GetParam());
    std::this_thread::sleep_for(std::chrono::milliseconds(moment_ms(random)));
    kill(pid, SIGKILL);
    wait_exit(pid);
    const std::string now = read_host_file(target_);
    EXPECT_TRUE(now == "the old ring tone" || now == whole) << "kill " << kill_number << ": " << now.size() << " bytes";
    if (now == whole) std::ofstream(target_, std::ios::binary) << "the old ring tone";
  }
  ASSERT_EQ(wait_exit(start_cli(cut(), GetParam())), 0);
  EXPECT_EQ(read_host_file(target_), whole);
  EXPECT_TRUE(temporaries_in(folder_).empty());
}

TEST_P(Leftovers, ATerminatingSignalDuringASaveTakesTheTemporaryFileWithIt) {
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    std::ofstream(target_, std::ios::binary) << "the old ring tone";
    const pid_t pid = start_cli(cut(), GetParam());
    // Once the song is open, and without unnamed files once the temporary one is there
    // too (with them it has no name until the very end).
    for (int i = 0; i < 4000 && !has_open(pid, source_); ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    for (int i = 0; i < 4000 && GetParam() && temporaries_in(folder_).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    kill(pid, signal);
    const int exit_code = wait_exit(pid);
    // Stopped by its own handler (130), done just before (0), or ended by the signal
    // itself before the handler was in place.
    EXPECT_TRUE(exit_code == 130 || exit_code == 0 || exit_code == 128 + signal)
        << "signal " << signal << " exit " << exit_code;
    EXPECT_TRUE(temporaries_in(folder_).empty()) << "signal " << signal;
    const std::string now = read_host_file(target_);
    EXPECT_TRUE(now == "the old ring tone" || now.size() > 10000u) << "signal " << signal;
  }
}

// The signal's clean-up takes the temporary file just before the rename that would have
// put it in place: the run was interrupted, not unable to write.
TEST_P(Leftovers, ASignalDuringTheFinalRenameIsReportedAsAnInterruption) {
  std::ofstream(target_, std::ios::binary) << "the old ring tone";
  EXPECT_EQ(wait_exit(start_cli(cut(), GetParam(), target_.string())), 130);
  EXPECT_EQ(read_host_file(target_), "the old ring tone");
  EXPECT_TRUE(temporaries_in(folder_).empty());
}

TEST(TemporaryNames, CarryTheWritersIdAndNoOtherNameIsTakenForOne) {
  const WString made = conversion::temporary_name_for(u"/tmp/ring.mp3", 3);
  const std::string name = platform::utf16_to_utf8(made.substr(made.rfind(u'/') + 1));
  EXPECT_EQ(conversion::temporary_writer(name), static_cast<long>(getpid())) << name;
  for (const char* other :
       {"ring.mp3", ".ring.mp3.part", ".ring.mp3.4711-1a2b3c4.part", ".ring.mp3.4711-1a2b3c4g.part",
        ".ring.mp3.x4711-1a2b3c4d.part", ".ring.mp3.4711-1a2b3c4d.tmp", "ring.4711-1a2b3c4d.part"}) {
    EXPECT_EQ(conversion::temporary_writer(other), std::nullopt) << other;
  }
  EXPECT_EQ(conversion::temporary_writer(".my.song.mp3.4711-1a2b3c4d.part"), 4711);
}

INSTANTIATE_TEST_SUITE_P(FileSystems, Leftovers, testing::Bool(), [](const testing::TestParamInfo<bool>& info) {
  return info.param ? "WithoutUnnamedFiles" : "WithUnnamedFiles";
});

}  // namespace
}  // namespace cadenzo
