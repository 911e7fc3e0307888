/*
 * Checks the settings layer. parse_key_values splits text into a key-value map. IniFile reads a
 * size-limited file and writes marked UTF-16 through save() or when it goes out of scope.
 * KeyValueTable loads language files under its own limit. The tests cover the parsing rules and
 * size limits, which values are written, that a changed file is replaced only through save(), and
 * that a failed save or load keeps what was there before.
 */
#include "base/ini_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "base/file_stream.h"
#include "base/host_path.h"
#include "platform/system/utf.h"
#include "support/test_files.h"

namespace cadenzo {
namespace {

using namespace std::string_literals;

using testing_support::file_bytes;
using testing_support::test_file;

// The byte count is cast to the 32-bit length that write takes.
void write_bytes(const WString& path, std::string_view bytes) {
  FileStream(path, FileStream::write_mode).write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

TEST(KeyValueParser, Cases) {
  struct Case {
    WString text;
    KeyValueMap expected;
  };
  // A key runs to its first blank or "=". CR, LF and tabs separate and trim lines, a later
  // duplicate replaces an earlier one, and a key standing alone gets an empty value.
  const Case cases[] = {
      {u"key=value", {{u"key", u"value"}}},
      {u"key value", {{u"key", u"value"}}},
      {u"key = value", {{u"key", u"= value"}}},  // the value starts at the first non-blank
      {u"key= value ", {{u"key", u" value "}}},  // after "=", blanks stay
      {u"k 1\nk 2", {{u"k", u"2"}}},             // the last line wins
      {u"lonely\nnext v", {{u"lonely", u""}, {u"next", u"v"}}},
      {u"lonely", {{u"lonely", u""}}},
      {u"=orphan\nx y", {{u"x", u"y"}}},  // an empty key is ignored
      {u"\r\n\t a\tb c\r\nd=e\r", {{u"a", u"b c"}, {u"d", u"e"}}},
      {u"path \\My Documents\\a b.mp3", {{u"path", u"\\My Documents\\a b.mp3"}}},
      {u"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_key_values(c.text), c.expected) << platform::utf16_to_utf8(c.text);
}

TEST(IniFile, FilesLargerThanTheirLimitAreNotRead) {
  const WString settings = test_file("Huge.ini");
  write_bytes(settings, "CurrentFolder \\Music\n");
  // Growing the file by one byte past max_bytes makes IniFile ignore it, so the default comes
  // back. At exactly max_bytes it is read.
  std::filesystem::resize_file(to_host_path(settings), IniFile::max_bytes + 1);
  EXPECT_EQ(IniFile(settings).get(u"CurrentFolder", u"none"), u"none");
  std::filesystem::resize_file(to_host_path(settings), IniFile::max_bytes);
  EXPECT_EQ(IniFile(settings).get(u"CurrentFolder", u"none"), u"\\Music");

  const WString language = test_file("Huge.lng");
  write_bytes(language, "Menu Menu\n");
  KeyValueTable table;
  EXPECT_TRUE(table.load(language));
  // Language files have their own limit, and one byte over it makes load fail.
  std::filesystem::resize_file(to_host_path(language), KeyValueTable::max_language_bytes + 1);
  KeyValueTable refused;
  EXPECT_FALSE(refused.load(language));
}

TEST(IniFile, WritesMarkedUtf16LinesAndReadsThemBackWithSpaces) {
  const WString path = test_file("Settings.ini");
  {
    IniFile file(path);
    file.set(u"CurrentFolder", u"\\My Documents\\My Music");
    file.set(u"Empty", u"");
    file.set(u"Blank", u" ");
    file.set(u"SelectedPath", u"\\My Documents\\a b.mp3");
  }
  const std::string bytes = file_bytes(path);
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xff\xfe");
  EXPECT_EQ(platform::utf16_to_utf8(
                std::u16string(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2)),
            "CurrentFolder \\My Documents\\My Music\nSelectedPath \\My Documents\\a b.mp3\n");
  IniFile file(path);
  EXPECT_EQ(file.get(u"SelectedPath", u"-"), u"\\My Documents\\a b.mp3");
  EXPECT_EQ(file.get(u"Missing", u"-"), u"-");
}

TEST(IniFile, NothingSetLeavesTheFileAloneAndAnEmptyValueGivesTheDefault) {
  const WString path = test_file("Settings.ini");
  write_bytes(path, "CurrentFolder\nSelectedPath x\n");
  {
    IniFile file(path);
    file.set(u"CurrentFolder", u" ");
  }
  // Setting only a blank value leaves the file byte-for-byte as it was.
  EXPECT_EQ(file_bytes(path), "CurrentFolder\nSelectedPath x\n");
  IniFile file(path);
  // A key present with no value reads as the given default.
  EXPECT_EQ(file.get(u"CurrentFolder", u"default"), u"default");
  EXPECT_EQ(file.get(u"SelectedPath", u""), u"x");
  EXPECT_EQ(IniFile(test_file("absent.ini")).get(u"x", u"d"), u"d");
}

TEST(IniFile, TheOldFileStaysWholeUntilTheNewOneIsComplete) {
  const WString path = test_file("Settings.ini");
  write_bytes(path, "CurrentFolder old\n");
  IniFile file(path);
  file.set(u"CurrentFolder", u"new");
  // set() alone does not touch the file; only save() writes the new contents.
  EXPECT_EQ(file_bytes(path), "CurrentFolder old\n") << "a crash now would keep every old setting";
  EXPECT_TRUE(file.save());
  EXPECT_EQ(IniFile(path).get(u"CurrentFolder", u""), u"new");
  // Nothing is left beside it.
  const auto folder = std::filesystem::path(to_host_path(path)).parent_path();
  // After the save, no name containing ".tmp" is left in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

TEST(IniFile, AFailedSaveKeepsTheOldFile) {
  const WString folder = test_file("locked");
  std::filesystem::create_directories(to_host_path(folder));
  const WString path = folder + u"/Settings.ini";
  write_bytes(path, "CurrentFolder old\n");
  // With the folder limited to read and execute, no new file can be created in it.
  std::filesystem::permissions(to_host_path(folder),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  IniFile file(path);
  file.set(u"CurrentFolder", u"new");
  const bool saved = file.save();
  std::filesystem::permissions(to_host_path(folder), std::filesystem::perms::owner_all);
  // Root ignores these permissions, so the failure is expected only for other users.
  if (getuid() != 0) {
    EXPECT_FALSE(saved);  // root writes anywhere
  }
  if (!saved) {
    EXPECT_EQ(file_bytes(path), "CurrentFolder old\n");
  }
}

TEST(KeyValueTable, AFailedLoadKeepsThePreviousTable) {
  const WString path = test_file("english.lng");
  // UTF-16LE text "a=1" after the byte-order mark.
  write_bytes(path,
              "\xff\xfe"
              "a\0=\0"
              "1\0"s);
  KeyValueTable table;
  ASSERT_TRUE(table.load(path));
  ASSERT_NE(table.find(u"a"), nullptr);
  EXPECT_EQ(*table.find(u"a"), u"1");
  EXPECT_FALSE(table.load(test_file("missing.lng")));
  // The failed load of a missing file leaves the earlier entry in place.
  EXPECT_NE(table.find(u"a"), nullptr);
}

}  // namespace
}  // namespace cadenzo
