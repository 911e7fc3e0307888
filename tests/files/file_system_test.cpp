/*
 * Exercises the file-system layer against a real host folder named by CADENZO_TEST_ROOT, passing
 * every path in device spelling built from a host path. The tests cover file_info on a file, a
 * folder and an absent path, nested folder creation, exclusive creation, replacement, identity
 * through a link and a dot segment, deletion, free space per volume, and a recursive folder
 * listing whose listener can stop it. All tests write into the same root without clearing it, and
 * each one uses its own names there.
 */
#include "files/file_system.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/host_path.h"
#include "files/folder_listing.h"
#include "files/path_text.h"

namespace cadenzo::files {
namespace {

namespace fs = std::filesystem;

// The runner must set CADENZO_TEST_ROOT to a writable folder before these tests run.
std::string root() { return std::getenv("CADENZO_TEST_ROOT"); }
WString device(const std::string& host) { return from_host_path(host); }

// Creates or truncates the file and fills it with size bytes of 'x', so a test knows the exact
// size to expect; the default of 0 leaves the file empty.
void touch(const std::string& path, std::size_t size = 0) { std::ofstream(path) << std::string(size, 'x'); }

TEST(FileSystem, FileInfoTellsFilesFoldersAndAbsence) {
  touch(root() + "/a.txt", 10);
  const FileInfo file = file_info(device(root() + "/a.txt"));
  EXPECT_TRUE(file.exists());
  EXPECT_FALSE(file.is_folder());
  EXPECT_EQ(file.size, 10u);
  // A trailing separator still names the folder itself.
  EXPECT_TRUE(file_info(device(root() + "/")).is_folder());
  const FileInfo missing = file_info(device(root() + "/none"));
  // An absent path gives no_attributes and a zero size, and last_error holds a non-zero failure
  // code.
  EXPECT_EQ(missing.attributes, no_attributes);
  EXPECT_EQ(missing.size, 0u);
  EXPECT_NE(missing.last_error, 0);
}

TEST(FileSystem, CreateFoldersMakesEveryMissingLevelAndLeavesExistingOnes) {
  const std::string deep = root() + "/x/y/z";
  create_folders(device(deep));
  EXPECT_TRUE(fs::is_directory(deep));
  touch(deep + "/keep");
  // Asking again for the same folder, this time with a trailing separator, must leave its existing
  // contents alone: keep survives.
  create_folders(device(deep + "/"));
  EXPECT_TRUE(fs::exists(deep + "/keep"));
}

TEST(FileSystem, NewFilesReplacementAndIdentity) {
  const std::string a = root() + "/new.bin";
  EXPECT_TRUE(create_new_file(device(a)));
  // The second call fails because the file now exists, so create_new_file never opens an existing
  // file.
  EXPECT_FALSE(create_new_file(device(a)));
  touch(root() + "/other.bin", 3);
  // The first argument replaces the second: new.bin takes the 3 bytes of other.bin, and the name
  // other.bin is gone.
  EXPECT_TRUE(replace_file(device(root() + "/other.bin"), device(a)));
  EXPECT_EQ(fs::file_size(a), 3u);
  EXPECT_FALSE(fs::exists(root() + "/other.bin"));

  fs::create_symlink(a, root() + "/link.bin");
  // same_file sees through a symlink and a "." segment, and an absent path simply compares
  // unequal.
  EXPECT_TRUE(same_file(device(a), device(root() + "/link.bin")));
  EXPECT_TRUE(same_file(device(a), device(root() + "/./new.bin")));
  EXPECT_FALSE(same_file(device(a), device(root() + "/absent.bin")));
  EXPECT_TRUE(delete_file(device(a)));
  EXPECT_FALSE(delete_file(device(a)));
}

TEST(FileSystem, FreeSpaceIsThatOfThePathsVolume) {
  // A path that does not exist is still answered with the free space of the volume that would hold
  // it.
  EXPECT_GT(free_space(device(root() + "/anything")), 0.0);
  // A file system mounted below the root answers for itself, not the root's.
  struct stat shm {
  }, top{};
  // The check below needs /dev/shm on a different device from "/"; otherwise there is nothing to
  // tell apart.
  if (stat("/dev/shm", &shm) != 0 || stat("/", &top) != 0 || shm.st_dev == top.st_dev)
    GTEST_SKIP() << "no second file system";
  const double expected = static_cast<double>(std::filesystem::space("/dev/shm").available);
  // The two readings are taken at different moments, so they are compared within 64 MiB; a file
  // under the mount and the mount point itself must both give the mount's figure.
  EXPECT_NEAR(free_space(device("/dev/shm/ring.mp3")), expected, 64.0 * 1024 * 1024);
  EXPECT_NEAR(free_space(device("/dev/shm")), expected, 64.0 * 1024 * 1024);
}

// Records each callback as "file NAME" or "folder NAME", keeping only the last part of the path.
// Every callback counts down left_ and returns false once stop_after callbacks have been seen.
class Recorder : public FolderListener {
 public:
  explicit Recorder(int stop_after = 1000) : left_(stop_after) {}
  bool on_file(const WString& path) override {
    seen.push_back(u"file " + file_part(path));
    // With stop_after 1, left_ drops to 0 on the first callback and false is returned at once.
    return --left_ > 0;
  }
  bool on_folder(const WString& path) override {
    seen.push_back(u"folder " + file_part(path));
    return --left_ > 0;
  }
  std::vector<WString> seen;

 private:
  int left_;
};

TEST(FolderListing, FilesBeforeFoldersAndStoppingEndsEverything) {
  const std::string top = root() + "/list";
  fs::create_directories(top + "/sub/inner");
  touch(top + "/one.MP3");
  touch(top + "/two.txt");
  touch(top + "/sub/three.mp3");
  Recorder all;
  // The files of a folder come first, filtered by the case-blind pattern, so two.txt is left out.
  // Each subfolder is then reported and walked in turn: sub, then its file three.mp3, then its
  // folder inner.
  list_folder(all, device(top), u"*.mp3", u"*", true);
  EXPECT_EQ(all.seen, (std::vector<WString>{u"file one.MP3", u"folder sub", u"file three.mp3", u"folder inner"}));
  Recorder first(1);
  list_folder(first, device(top), u"*.*", u"*", true);
  // Returning false on the first callback ends the whole walk, recursion included.
  EXPECT_EQ(first.seen.size(), 1u);
}

TEST(FolderListing, PatternsIgnoreCase) {
  EXPECT_TRUE(matches_pattern(u"Song.MP3", u"*.mp3"));
  EXPECT_TRUE(matches_pattern(u"a1b", u"a?b"));
  // "?" takes exactly one character, so two characters do not match it.
  EXPECT_FALSE(matches_pattern(u"a12b", u"a?b"));
  // "*.*" also matches a name without a dot, so it selects every file.
  EXPECT_TRUE(matches_pattern(u"README", u"*.*"));
  EXPECT_FALSE(matches_pattern(u"x.wav", u"*.mp3"));
}

}  // namespace
}  // namespace cadenzo::files
