// The runtime folder without XDG_RUNTIME_DIR: in a base anyone can write to, a name
// someone else took first is passed over, and every copy of the user still meets the
// others in one folder.
#include "platform/system/host_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace cadenzo::platform {
namespace {

namespace fs = std::filesystem;

// A shared base of its own for each test, open to all like /tmp.
class FallbackRuntimeFolder : public ::testing::Test {
 protected:
  // Each test gets its own base under CADENZO_TEST_ROOT named after the test, emptied first so
  // leftovers from an earlier run do not count, and opened to all with the sticky bit like /tmp.
  void SetUp() override {
    base = fs::path(std::getenv("CADENZO_TEST_ROOT")) /
           ("shared_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(base);
    fs::create_directories(base);
    fs::permissions(base, fs::perms::all | fs::perms::sticky_bit);
  }
  void TearDown() override {
    std::error_code ignored;
    // An error code so a failed cleanup does not throw out of TearDown.
    fs::remove_all(base, ignored);
  }
  // The first name tried, cadenzo- followed by the effective user id.
  fs::path usual() const { return base / ("cadenzo-" + std::to_string(geteuid())); }

  // What another process of the user chooses in the same base.
  fs::path chosen_by_another_process() const {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return {};
    // A forked child runs the choice itself and sends the path back through the pipe, showing
    // another process reaches the same folder from the files alone.
    const pid_t child = fork();
    if (child == 0) {
      std::string note;
      const std::string folder = fallback_runtime_folder(base, note).string();
      const bool written = write(pipe_ends[1], folder.data(), folder.size()) == static_cast<ssize_t>(folder.size());
      // _exit so the child leaves without running the parent's exit handlers or test teardown.
      _exit(written ? 0 : 1);
    }
    // The parent closes its write end so read sees end of file once the child is done.
    close(pipe_ends[1]);
    std::string folder;
    char buffer[256];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) folder.append(buffer, static_cast<size_t>(n));
    close(pipe_ends[0]);
    waitpid(child, nullptr, 0);
    return folder;
  }

  // symlink_status, so a link reports its own mode and not that of its target.
  static fs::perms mode_of(const fs::path& path) { return fs::symlink_status(path).permissions() & fs::perms::mask; }

  fs::path base;
};

TEST_F(FallbackRuntimeFolder, TheUsualFolderIsMadeForTheUserAlone) {
  std::string note;
  const fs::path folder = fallback_runtime_folder(base, note);
  EXPECT_EQ(folder, usual());
  EXPECT_TRUE(note.empty()) << note;
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder)));
  EXPECT_EQ(mode_of(folder), fs::perms::owner_all);
}

TEST_F(FallbackRuntimeFolder, ANameTakenFirstIsPassedOverAndAllCopiesMeetInTheNext) {
  struct Squatter {
    const char* what;
    const char* why;  // as the note gives it
    std::function<void(const fs::path&)> take;
    bool needs_root = false;
  };
  // Each squatter takes the usual name in a way the function must refuse; why gives the reason the
  // note must name.
  const std::vector<Squatter> squatters{
      {"a folder open to all", "is open to other users",
       [](const fs::path& p) {
         fs::create_directory(p);
         fs::permissions(p, fs::perms::all);
       }},
      {"a link to a private folder", "is a symbolic link",
       [this](const fs::path& p) {
         fs::create_directory(base / "elsewhere");
         fs::permissions(base / "elsewhere", fs::perms::owner_all);
         fs::create_directory_symlink(base / "elsewhere", p);
       }},
      {"a file", "is not a folder", [](const fs::path& p) { std::ofstream(p) << "x"; }},
      {"another user's private folder", "belongs to another user",
       [](const fs::path& p) {
         fs::create_directory(p);
         fs::permissions(p, fs::perms::owner_all);
         // Giving a folder to another user needs root, which is why this case is marked
         // needs_root.
         ASSERT_EQ(chown(p.c_str(), 65534, 65534), 0);
       },
       true},
  };
  for (const Squatter& squatter : squatters) {
    SCOPED_TRACE(squatter.what);
    if (squatter.needs_root && geteuid() != 0) continue;  // only root can hand a folder to another user
    // The base is emptied between squatters so the -1 name is free each time.
    for (const auto& entry : fs::directory_iterator(base)) fs::remove_all(entry.path());
    squatter.take(usual());
    const auto squatted_mode = mode_of(usual());
    std::string note;
    const fs::path folder = fallback_runtime_folder(base, note);
    // After refusing the usual name the next one tried is the same name with -1 appended.
    EXPECT_EQ(folder, base / ("cadenzo-" + std::to_string(geteuid()) + "-1"));
    EXPECT_EQ(mode_of(folder), fs::perms::owner_all);
    EXPECT_NE(note.find(usual().string() + " " + squatter.why), std::string::npos) << note;
    // The taken name keeps its mode, so nothing made by someone else is changed.
    EXPECT_EQ(mode_of(usual()), squatted_mode) << "what someone else made is left alone";
    EXPECT_EQ(chosen_by_another_process(), folder);
  }
}

TEST_F(FallbackRuntimeFolder, WithEveryNameTakenAPrivateFolderIsStillMade) {
  fs::create_directory(usual());
  fs::permissions(usual(), fs::perms::all);
  // The usual name is open to all and -1 to -9 are plain files, so every numbered name is taken.
  for (int i = 1; i <= 9; ++i) std::ofstream(usual().string() + "-" + std::to_string(i)) << "x";
  std::string note;
  const fs::path folder = fallback_runtime_folder(base, note);
  EXPECT_EQ(folder.parent_path(), base);
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder)));
  EXPECT_EQ(mode_of(folder), fs::perms::owner_all);
  EXPECT_NE(note.find("may not find each other"), std::string::npos) << note;
  std::string again;
  // A second call returns the folder it made rather than making another.
  EXPECT_EQ(fallback_runtime_folder(base, again), folder) << "the process keeps to the folder it made";
}

}  // namespace
}  // namespace cadenzo::platform
