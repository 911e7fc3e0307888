/*
 * Tests the settings file that keeps the file browser's folder and selection beside other named
 * values. save_settings writes what a BrowserSettings reports, load_settings gives it back through
 * open_folder and select_path, and load_settings_values reads the other keys in the order asked.
 * Further cases cover the first-start folder, which comes from the environment or user-dirs.dirs;
 * a save with nothing to keep; damaged files set aside under fresh names; and a program-folder
 * file that is read beneath the user's own but never written. Most cases work on Settings.ini
 * under CADENZO_TEST_ROOT.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "base/host_path.h"
#include "base/ini_file.h"
#include "platform/system/utf.h"
#include "support/host_file.h"

namespace cadenzo {
namespace {

using testing_support::read_host_file;

// The folder and selection fields are what a save reads. The opened and selected fields record
// what a load hands back, and they start as "untouched" so that a load passing an empty value can
// be told apart from no call at all.
class FakeBrowser : public BrowserSettings {
 public:
  void open_folder(WStringView folder) override { opened = folder; }
  void select_path(WStringView path) override { selected = path; }
  WString current_folder() const override { return folder; }
  WString selected_path() const override { return selection; }
  WString opened = u"untouched", selected = u"untouched";
  WString folder, selection;
};

// Built from CADENZO_TEST_ROOT and converted to UTF-16 for the settings functions.
WString settings_path() {
  return platform::utf8_to_utf16(std::string(std::getenv("CADENZO_TEST_ROOT")) + "/Settings.ini");
}

TEST(Settings, SavedFolderAndSelectionComeBack) {
  FakeBrowser before;
  before.folder = u"\\My Documents\\My Music";
  before.selection = u"\\My Documents\\My Music\\a b.mp3";
  save_settings(before, settings_path());
  FakeBrowser after;
  load_settings(after, settings_path());
  EXPECT_EQ(after.opened, before.folder);
  EXPECT_EQ(after.selected, before.selection);
}

// Other parts' values go into the same file, beside the browser's, which they leave whole.
TEST(Settings, OtherValuesAreKeptBesideTheBrowsersAndMissingOnesAreEmpty) {
  FakeBrowser before;
  before.folder = u"\\Music";
  before.selection = u"\\Music\\a.mp3";
  save_settings(before, {{u"Format", u"m4r"}, {u"FadeOut", u"1000"}}, settings_path());
  // The values come back in the order the keys were asked for, and the missing Level key gives an
  // empty string in its place.
  EXPECT_EQ(load_settings_values({u"Format", u"Level", u"FadeOut"}, settings_path()),
            (std::vector<WString>{u"m4r", u"", u"1000"}));
  FakeBrowser after;
  load_settings(after, settings_path());
  EXPECT_EQ(after.opened, before.folder);
  EXPECT_EQ(after.selected, before.selection);
}

// A first start: the user's music folder when the environment or user-dirs.dirs names
// one that exists, else the home folder; nothing selected.
TEST(Settings, AMissingFileOpensTheMusicFolderWithNothingSelected) {
  // Without the file, each load below is a first start.
  std::filesystem::remove(to_host_path(settings_path()));
  const std::filesystem::path home = std::getenv("HOME");
  const std::filesystem::path dirs = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / "user-dirs.dirs";
  // First pass: the Songs folder named in user-dirs.dirs does not exist, so home is opened. Second
  // pass: Songs exists and is opened, which also shows that $HOME in the file is expanded.
  for (const bool music_exists : {false, true}) {
    std::filesystem::remove_all(home / "Songs");
    if (music_exists) std::filesystem::create_directories(home / "Songs");
    std::ofstream(dirs) << "XDG_MUSIC_DIR=\"$HOME/Songs\"\n";
    FakeBrowser browser;
    load_settings(browser, settings_path());
    EXPECT_EQ(to_host_path(browser.opened), (music_exists ? home / "Songs" : home).string()) << music_exists;
    EXPECT_EQ(browser.selected, u"");
  }
  // The environment's music folder comes before the file's.
  std::filesystem::create_directories(home / "Tunes");
  setenv("XDG_MUSIC_DIR", (home / "Tunes").c_str(), 1);
  FakeBrowser browser;
  load_settings(browser, settings_path());
  EXPECT_EQ(to_host_path(browser.opened), (home / "Tunes").string());
  unsetenv("XDG_MUSIC_DIR");
  std::filesystem::remove(dirs);
  std::filesystem::remove_all(home / "Songs");
  std::filesystem::remove_all(home / "Tunes");
}

// The file holds a stale folder beforehand, so any rewrite, even an empty one, would show in its
// bytes.
TEST(Settings, TheRootWithNothingSelectedLeavesTheFileUnchanged) {
  std::ofstream(to_host_path(settings_path()), std::ios::binary) << "CurrentFolder \\gone\n";
  FakeBrowser browser;
  browser.folder = u"";
  save_settings(browser, settings_path());
  EXPECT_EQ(read_host_file(to_host_path(settings_path())), "CurrentFolder \\gone\n");
}

// A file too large or not text is moved aside before anything is written, under a name
// of its own each time, and the settings start afresh; a readable one stays where it is.
TEST(Settings, AFileThatCannotBeReadIsSetAsideOnceAndTheSettingsStartAfresh) {
  const std::filesystem::path file = to_host_path(settings_path());
  // 4096 random bytes from a fixed seed give the same garbage on every run.
  std::string garbage(4096, '\0');
  std::mt19937 random(6);
  for (auto& byte : garbage) byte = static_cast<char>(random());
  const auto write = [&](const std::string& bytes, std::uintmax_t size) {
    std::ofstream(file, std::ios::binary) << bytes;
    if (size > bytes.size()) std::filesystem::resize_file(file, size);  // sparse
    return read_host_file(file);
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::uintmax_t size;
  };
  // The too-large case needs no real content: resize_file pads "CurrentFolder \Music" out to 2100
  // KiB.
  const Case cases[] = {{"too large", "CurrentFolder \\Music\n", 2100 * 1024}, {"garbage", garbage, 0}};
  for (const auto& c : cases) {
    std::vector<std::filesystem::path> kept;
    // Two rounds, so the second file set aside must get a name different from the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
      const std::string before = write(c.bytes, c.size);
      // Returns the new path when it moved the file, and nothing otherwise.
      const auto aside = set_aside_damaged_settings(settings_path());
      ASSERT_TRUE(aside) << c.name;
      kept.push_back(to_host_path(*aside));
      EXPECT_EQ(kept.back().filename().string().rfind("Settings.ini.damaged-", 0), 0u) << kept.back();
      EXPECT_EQ(read_host_file(kept.back()), before) << c.name;
      EXPECT_FALSE(std::filesystem::exists(file)) << c.name;
      // The file is already gone, so a second call finds nothing to move.
      EXPECT_FALSE(set_aside_damaged_settings(settings_path())) << "moved once: " << c.name;
    }
    EXPECT_NE(kept[0], kept[1]) << "a second damaged file does not replace the first";
    // After the file is set aside, a save and load start afresh and give back the new folder.
    FakeBrowser browser;
    browser.folder = u"\\fresh";
    save_settings(browser, settings_path());
    FakeBrowser after;
    load_settings(after, settings_path());
    EXPECT_EQ(after.opened, u"\\fresh") << c.name;
    for (const auto& path : kept) std::filesystem::remove(path);
  }
  // A line that is not a known key does not make the file damaged: it stays where it is, byte for
  // byte.
  const std::string readable = write("CurrentFolder \\Music\nNotes of my own\n", 0);
  EXPECT_FALSE(set_aside_damaged_settings(settings_path()));
  EXPECT_EQ(read_host_file(file), readable);
  std::filesystem::remove(file);
}

// An installed program: the program folder's file gives what the user's own lacks, and
// only the user's own file is written.
TEST(Settings, TheProgramFoldersFileIsReadFirstAndNeverWritten) {
  const std::filesystem::path root = std::getenv("CADENZO_TEST_ROOT");
  const WString shared = from_host_path((root / "shared.ini").string());
  const WString own = from_host_path((root / "own.ini").string());
  std::filesystem::remove(to_host_path(own));
  {
    IniFile defaults(shared);
    defaults.set(u"CurrentFolder", u"\\shared");
    defaults.set(u"SelectedPath", u"\\shared\\a.mp3");
  }
  const std::string before = read_host_file(to_host_path(shared));
  FakeBrowser first;
  load_settings(first, SettingsLocation(own, shared));
  EXPECT_EQ(first.opened, u"\\shared");
  EXPECT_EQ(first.selected, u"\\shared\\a.mp3");

  // Only the folder is set; selection stays empty, so the user's file gets a folder of its own
  // while the selection still comes from the shared file.
  first.folder = u"\\mine";
  save_settings(first, SettingsLocation(own, shared));
  FakeBrowser second;
  load_settings(second, SettingsLocation(own, shared));
  EXPECT_EQ(second.opened, u"\\mine");
  EXPECT_EQ(second.selected, u"\\shared\\a.mp3") << "the user's file has no selection of its own";
  // The save wrote only the user's file; the shared file's bytes are unchanged.
  EXPECT_EQ(read_host_file(to_host_path(shared)), before);
}

}  // namespace
}  // namespace cadenzo
