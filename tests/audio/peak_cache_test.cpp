// The waveform cache's files: what is put in an entry's place, and who may read them.
#include "audio/peaks/peak_cache.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>

#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

namespace fs = std::filesystem;

constexpr int slots_per_second = 100;

// Each test gets a folder and a song of its own, and the usual umask (022), so that a
// file made without a mode of its own shows as readable by others.
class PeakCacheFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(test::fixture_folder()) /
           ("peak_cache_files_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root);
    fs::create_directories(root / "songs");
    song = root / "songs" / "song.wav";
    std::ofstream(song, std::ios::binary) << "the cache knows a song by its path, size and time";
    saved_umask = ::umask(022);
  }
  void TearDown() override {
    ::umask(saved_umask);
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  static const PeakTrack& full_track() {
    static const auto track = [] {
      auto whole = std::make_unique<PeakTrack>(2.0, slots_per_second);
      for (std::size_t s = 0; s < whole->size(); ++s) {
        whole->set(s, {static_cast<std::int16_t>(-100 - int(s % 5)), static_cast<std::int16_t>(100 + int(s % 3))});
      }
      return whole;
    }();
    return *track;
  }

  static fs::perms mode_of(const fs::path& path) { return fs::symlink_status(path).permissions() & fs::perms::mask; }

  fs::path root;
  fs::path song;
  mode_t saved_umask = 022;
};

TEST_F(PeakCacheFiles, WhatStandsInAnEntrysPlaceIsNeitherWaitedOnNorFollowed) {
  // A valid entry for this very song, kept in another cache folder and used long ago.
  const PeakCache elsewhere(root / "elsewhere");
  ASSERT_TRUE(elsewhere.store(song, full_track()));
  const fs::path target = elsewhere.entry_for(song);
  const auto long_ago = fs::file_time_type::clock::now() - std::chrono::hours(3);
  fs::last_write_time(target, long_ago);

  const PeakCache cache(root / "cache");
  const fs::path entry = cache.entry_for(song);
  fs::create_directories(entry.parent_path());
  struct Intruder {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Intruder> intruders{
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0); }},
      {"a link to a valid entry", [&] { fs::create_symlink(target, entry); }},
  };
  for (const Intruder& intruder : intruders) {
    SCOPED_TRACE(intruder.what);
    fs::remove_all(entry);
    intruder.make();
    auto loading = std::async(std::launch::async, [&] { return cache.load(song, 2.0, slots_per_second) != nullptr; });
    if (loading.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      // Lets the stuck open go on, so that the test ends.
      const int writer = ::open(entry.c_str(), O_WRONLY | O_NONBLOCK);
      ADD_FAILURE() << "the load waits on the entry";
      if (writer >= 0) ::close(writer);
    }
    EXPECT_FALSE(loading.get()) << "only a plain file is an entry";
    EXPECT_EQ(fs::last_write_time(target), long_ago) << "what a link leads to is not touched";
    // The next store puts a real entry in its place.
    ASSERT_TRUE(cache.store(song, full_track()));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry)));
    EXPECT_TRUE(cache.load(song, 2.0, slots_per_second));
  }
  EXPECT_TRUE(elsewhere.load(song, 2.0, slots_per_second)) << "the linked entry is left as it was";
}

TEST_F(PeakCacheFiles, TheFolderAndItsEntriesAreForTheUserAlone) {
  struct Start {
    const char* what;
    fs::path folder;
    std::function<void(const fs::path&)> prepare;
  };
  const std::vector<Start> starts{
      {"made by the cache, parents too", root / "new" / "cadenzo", [](const fs::path&) {}},
      {"left open to others by an older version", root / "old",
       [](const fs::path& folder) {
         fs::create_directories(folder);
         fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
       }},
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(start.what);
    start.prepare(start.folder);
    const PeakCache cache(start.folder);
    ASSERT_TRUE(cache.store(song, full_track()));
    EXPECT_EQ(mode_of(start.folder), fs::perms::owner_all);
    EXPECT_EQ(mode_of(cache.entry_for(song)), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(cache.load(song, 2.0, slots_per_second));
  }
}

}  // namespace
}  // namespace cadenzo
