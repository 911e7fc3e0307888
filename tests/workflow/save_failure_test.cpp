// Why a save failed, as the disk tells it afterwards: each cause its own text.
#include "workflow/saving/save_failure.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

namespace fs = std::filesystem;

TEST(SaveFailure, EachCauseIsToldApart) {
  const fs::path root = fs::path(test::fixture_folder()) / "save_failure";
  fs::remove_all(root);
  fs::create_directories(root / "rings");
  fs::create_directories(root / "locked");
  const fs::path song = root / "song.wav";
  std::ofstream(song) << "RIFF";
  const auto device = [](const fs::path& p) { return test::device(p.string()); };
  struct Case {
    const char* what;
    fs::path target;
    fs::path source;
    double room_needed;
    SaveFailure expected;
  };
  std::vector<Case> cases{
      {"a name longer than the file system takes", root / "rings" / (std::string(300, 'x') + ".mp3"), song, 1,
       SaveFailure::name_too_long},
      {"more room than the disk has", root / "rings" / "a.mp3", song, 1e18, SaveFailure::disk_full},
      {"a song that is gone", root / "rings" / "a.mp3", root / "gone.wav", 1, SaveFailure::song_unreadable},
      {"nothing to blame", root / "rings" / "a.mp3", song, 1, SaveFailure::other},
  };
  fs::permissions(root / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  // Root writes anywhere: the locked folder only locks others out.
  if (geteuid() != 0) {
    cases.push_back(
        {"a folder that cannot be written to", root / "locked" / "a.mp3", song, 1, SaveFailure::folder_not_writable});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(explain_save_failure(device(c.target), device(c.source), c.room_needed), c.expected);
  }
  fs::permissions(root / "locked", fs::perms::owner_all);
  EXPECT_EQ(save_failure_key(SaveFailure::other), u"Can't_make_ringtone");
}

}  // namespace
}  // namespace cadenzo
