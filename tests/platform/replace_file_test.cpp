#include "platform/system/replace_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "support/host_file.h"

extern char** environ;

namespace cadenzo::platform {
namespace {

namespace fs = std::filesystem;

class ReplaceFile : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(std::getenv("CADENZO_TEST_ROOT")) / "replace";
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    target_ = folder_ / "settings";
  }
  // What the folder holds besides the target: a temporary file left behind.
  std::vector<std::string> others() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      if (entry.path() != target_) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path folder_;
  fs::path target_;
};

TEST_F(ReplaceFile, PutsTheWholeNewFileInPlaceWithItsPermissions) {
  const std::string big(300000, 'x');
  ReplaceOptions private_file;
  private_file.mode = 0600;
  ASSERT_TRUE(replace_file(target_, "first", private_file));
  EXPECT_EQ(testing_support::read_host_file(target_), "first");
  EXPECT_EQ(fs::status(target_).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(replace_file(target_, big, {.temporary_suffix = ".part"}));
  EXPECT_EQ(testing_support::read_host_file(target_), big);
  ASSERT_TRUE(replace_file(target_, ""));
  EXPECT_EQ(fs::file_size(target_), 0u);
  EXPECT_TRUE(others().empty());
}

// Whatever holds the temporary name (a file an ended process left, a link someone
// placed) is replaced, and a link is not followed.
TEST_F(ReplaceFile, ALeftoverUnderTheTemporaryNameIsReplacedAndALinkNotFollowed) {
  const fs::path elsewhere = folder_ / "elsewhere";
  std::ofstream(elsewhere) << "not yours";
  const fs::path temporary = target_.string() + ".tmp" + std::to_string(getpid());
  fs::create_symlink(elsewhere, temporary);
  ASSERT_TRUE(replace_file(target_, "new"));
  EXPECT_EQ(testing_support::read_host_file(target_), "new");
  EXPECT_EQ(testing_support::read_host_file(elsewhere), "not yours");
  EXPECT_FALSE(fs::is_symlink(target_));
  std::ofstream(temporary) << "half a file";
  ASSERT_TRUE(replace_file(target_, "newer"));
  EXPECT_EQ(testing_support::read_host_file(target_), "newer");
  EXPECT_EQ(others(), std::vector<std::string>{"elsewhere"});
}

// A failure at any step leaves the target as it was, takes the temporary file away and
// says why.
TEST_F(ReplaceFile, AFailureKeepsTheOldFileLeavesNothingAndGivesTheCause) {
  std::ofstream(target_) << "old";
  const struct {
    const char* what;
    fs::path target;
    int error;
  } cases[] = {
      {"no such folder", folder_ / "gone" / "settings", ENOENT},
      {"a folder in the target's place", folder_ / "taken", EISDIR},
  };
  fs::create_directories(folder_ / "taken" / "inside");
  for (const auto& c : cases) {
    const ReplaceResult result = replace_file(c.target, "new");
    EXPECT_FALSE(result) << c.what;
    EXPECT_EQ(result.error, c.error) << c.what;
    EXPECT_FALSE(result.interrupted) << c.what;
  }
  if (geteuid() != 0) {
    // A folder this user may not write to: the temporary file cannot be made.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    const ReplaceResult result = replace_file(target_, "new");
    fs::permissions(folder_, fs::perms::owner_all);
    EXPECT_EQ(result.error, EACCES);
  }
  EXPECT_EQ(testing_support::read_host_file(target_), "old");
  EXPECT_EQ(others(), std::vector<std::string>{"taken"});
}

// Runs the peer with a rename to the target that first meets SIGTERM; its exit code,
// or 128 and the signal that ended it.
int replaced_under_a_signal(const fs::path& target, const char* how) {
  std::vector<std::string> env;
  std::string asan_options;
  for (char** e = environ; *e; ++e) {
    if (std::string_view(*e).starts_with("ASAN_OPTIONS=")) {
      asan_options = *e + std::strlen("ASAN_OPTIONS=");
      continue;
    }
    env.emplace_back(*e);
  }
  env.push_back(std::string("LD_PRELOAD=") + SIGNAL_AT_RENAME_SHIM);
  env.push_back("CADENZO_SIGTERM_AT_RENAME_TO=" + target.string());
  // Under the sanitizers the shim comes before their runtime, which they must be told is fine.
  env.push_back("ASAN_OPTIONS=" + asan_options + (asan_options.empty() ? "" : ":") +
                "verify_asan_link_order=0:detect_leaks=0");
  std::vector<std::string> args{REPLACE_FILE_PEER, target.string(), how};
  std::vector<char*> raw_args, raw_env;
  for (auto& a : args) raw_args.push_back(a.data());
  for (auto& e : env) raw_env.push_back(e.data());
  raw_args.push_back(nullptr);
  raw_env.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, raw_args[0], nullptr, nullptr, raw_args.data(), raw_env.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A terminating signal just before the rename takes the temporary file with it: the
// old file stays, and a process that carries on after the signal learns that the
// replacement was interrupted rather than that it could not write.
TEST_F(ReplaceFile, ASignalAtTheRenameKeepsTheOldFileAndIsReportedAsAnInterruption) {
  for (const char* how : {"own-handler", "default"}) {
    std::ofstream(target_) << "old";
    const int ending = replaced_under_a_signal(target_, how);
    EXPECT_EQ(ending, std::string_view(how) == "default" ? 128 + SIGTERM : 0) << how;
    EXPECT_EQ(testing_support::read_host_file(target_), "old") << how;
    EXPECT_TRUE(others().empty()) << how;
  }
}

}  // namespace
}  // namespace cadenzo::platform
