// What the file browser lists, in which order, and which entry it selects.
#include "workflow/browser/browser_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/host_path.h"

namespace cadenzo {
namespace {

namespace fs = std::filesystem;

class BrowserListingTest : public testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(std::getenv("CADENZO_TEST_ROOT")) / "browse";
    fs::remove_all(root);
    fs::create_directories(root / "Card" / "Music");
    fs::create_directories(root / "Card" / "Zeta");
    fs::create_directories(root / "Card" / "alpha");
    // Names beginning with "." are hidden, as the desktop hides them.
    fs::create_directories(root / "Card" / ".cache");
    for (const char* name : {"B.MP3", "a.wav", "notes.txt", "c.Ogg", "d.mpc", ".hidden.mp3"})
      std::ofstream(root / "Card" / name);
  }
  WString device(const fs::path& path) { return from_host_path(path.string()); }
  std::vector<WString> names(const BrowserListing& listing) {
    std::vector<WString> out;
    for (const auto& item : listing.items()) out.push_back(item.name);
    return out;
  }
  fs::path root;
};

TEST_F(BrowserListingTest, UpEntryThenFoldersThenAudioFilesEachByNameWithoutCaseNoneHidden) {
  BrowserListing listing;
  listing.set_folder(device(root / "Card"));
  listing.rebuild();
  EXPECT_EQ(names(listing),
            (std::vector<WString>{u"..", u"alpha", u"Music", u"Zeta", u"a.wav", u"B.MP3", u"c.Ogg", u"d.mpc"}));
  EXPECT_EQ(listing.item(0).kind, BrowserKind::up);
  EXPECT_EQ(listing.item(1).kind, BrowserKind::folder);
  EXPECT_EQ(listing.item(4).kind, BrowserKind::audio_file);
  EXPECT_EQ(to_host_path(listing.item(0).path), root.string());
  EXPECT_EQ(to_host_path(listing.item(5).path), (root / "Card" / "B.MP3").string());
  EXPECT_EQ(listing.item(99).path, u"");
}

TEST_F(BrowserListingTest, TheRootHasNoUpEntryAndAMissingFolderShowsTheRoot) {
  BrowserListing listing;
  listing.set_folder(device(root / "gone"));
  EXPECT_TRUE(listing.at_top());
  listing.rebuild();
  ASSERT_GT(listing.size(), 0);
  EXPECT_NE(listing.item(0).kind, BrowserKind::up);
  EXPECT_EQ(listing.item(0).path.substr(0, 1), u"\\");
  listing.set_folder(u"");
  EXPECT_TRUE(listing.at_top());
}

TEST_F(BrowserListingTest, AFolderThatCannotBeReadListsOnlyTheUpEntry) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  fs::permissions(root / "Card" / "Music", fs::perms::none);
  BrowserListing listing;
  listing.set_folder(device(root / "Card" / "Music"));
  listing.rebuild();
  fs::permissions(root / "Card" / "Music", fs::perms::owner_all);
  ASSERT_EQ(listing.size(), 1);
  EXPECT_EQ(listing.item(0).kind, BrowserKind::up);
}

TEST_F(BrowserListingTest, TheSelectedRowIsThePathOrTheLastThatSortsBeforeIt) {
  BrowserListing listing;
  listing.set_folder(device(root / "Card"));
  listing.rebuild();
  const WString card = device(root / "Card");
  struct Case {
    WString path;
    int row;
  } cases[] = {
      {card + u"\\Music", 2},   // itself (going up leaves the cursor on the folder left)
      {card + u"\\b.mp3", 4},   // not there in this case: B.MP3 does not sort before it, a.wav does
      {card + u"\\aa.wav", 4},  // gone: the last entry sorting before it
      {card + u"\\", 0},        // nothing sorts before the folder itself
      {u"", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(listing.row_for(c.path), c.row) << to_host_path(c.path);
}

// FFmpeg's module lies in the build tree: the songs and videos it reads are listed too,
// and none of the other files a demuxer also knows (subtitles, pictures, playlists).
TEST(SupportedAudio, ByExtensionInAnyCase) {
  for (const char16_t* yes :
       {u"a.mp3", u"b.WAV", u"\\x\\c.Ogg", u"d.mpc", u"e.flac", u"f.opus", u"g.M4A", u"h.m4r", u"i.webm", u"j.MKV",
        u"k.mp4", u"l.wma", u"m.aiff", u"n.ape", u"o.wv", u"p.amr", u"q.3gp", u"r.mov", u"s.aac"}) {
    EXPECT_TRUE(is_supported_audio_file(yes)) << to_host_path(yes);
  }
  for (const char16_t* no :
       {u"a.txt", u"mp3", u"\\x.mp3\\readme", u"a.mp3.bak", u"a.srt", u"a.jpg", u"a.m3u", u"a.cue", u"a.webm.part"})
    EXPECT_FALSE(is_supported_audio_file(no)) << to_host_path(no);
}

}  // namespace
}  // namespace cadenzo
