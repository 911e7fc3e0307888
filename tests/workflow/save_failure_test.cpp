// Why a save failed, in the user's language: the cause the failing write reported and
// each refused target have a text of their own in every shipped language.
#include "workflow/saving/save_failure.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "audio/support/fixtures.h"
#include "base/host_path.h"
#include "base/ini_file.h"

namespace cadenzo {
namespace {

namespace fs = std::filesystem;

// Loads each shipped language table from the application folder. A load failure is recorded as a
// test failure with the language's name, and the loop goes on to the other languages.
std::map<std::string, KeyValueMap> shipped_languages() {
  std::map<std::string, KeyValueMap> languages;
  for (const char* name : {"English", "German", "Russian", "French", "Spanish"}) {
    KeyValueTable table;
    EXPECT_TRUE(table.load(from_host_path(std::string(CADENZO_APP_DIR) + "/" + name + ".lng"))) << name;
    languages[name] = table.entries();
  }
  return languages;
}

// Each key has a text in every language, and keys that differ have texts that differ.
void expect_own_texts(const std::set<WString>& keys) {
  // Every key must have non-empty text in each language. The ASSERT returns from this whole helper
  // at the first missing key. Texts go into a set, so two keys sharing one text shrink it: 3 keys
  // with 2 distinct texts gives 2, not 3.
  for (const auto& [language, table] : shipped_languages()) {
    SCOPED_TRACE(language);
    std::set<WString> texts;
    for (const WString& key : keys) {
      const auto it = table.find(key);
      ASSERT_TRUE(it != table.end() && !it->second.empty()) << to_host_path(key);
      texts.insert(it->second);
    }
    EXPECT_EQ(texts.size(), keys.size());
  }
}

TEST(SaveFailure, EachCauseOfAFailedWriteHasItsOwnText) {
  struct Case {
    int error_number;
    WStringView key;
  };
  // EACCES and EPERM share Folder_not_writable, and EIO and 0 share Write_failed. keys is a set,
  // so a shared key is counted once and only distinct keys must have distinct texts.
  const Case cases[] = {
      {ENOSPC, u"Disk_full"},          {EDQUOT, u"Disk_quota_full"},
      {EFBIG, u"File_too_large"},      {EACCES, u"Folder_not_writable"},
      {EPERM, u"Folder_not_writable"}, {EROFS, u"Disk_read_only"},
      {ENOENT, u"Folder_gone"},        {ENAMETOOLONG, u"Name_too_long_for_disk"},
      {EIO, u"Write_failed"},          {0, u"Write_failed"},  // a failure without an error number: the encoder's
  };
  std::set<WString> keys;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error_number);
    EXPECT_EQ(write_error_key(WriteError::from_errno(c.error_number)), c.key);
    keys.emplace(c.key);
  }
  expect_own_texts(keys);
}

TEST(SaveFailure, EachRefusedTargetHasItsOwnText) {
  using conversion::TargetProblem;
  struct Case {
    TargetProblem problem;
    WStringView key;
  };
  // Folder_gone and Disk_full are also write-error keys above, so a refused target and a failed
  // write with the same cause show the same text.
  const Case cases[] = {
      {TargetProblem::format_unavailable, u"Format_unavailable"},
      {TargetProblem::is_source, u"Same_name"},
      {TargetProblem::wrong_extension, u"Bad_name"},
      {TargetProblem::too_short, u"Too_short_fragment"},
      {TargetProblem::is_folder, u"Name_is_folder"},
      {TargetProblem::no_folder, u"Folder_gone"},
      {TargetProblem::no_room, u"Disk_full"},
  };
  std::set<WString> keys;
  for (const Case& c : cases) {
    EXPECT_EQ(target_problem_key(c.problem), c.key);
    keys.emplace(c.key);
  }
  expect_own_texts(keys);
}

TEST(SaveFailure, NothingToConvertBlamesTheSongOnlyWhenItCannotBeRead) {
  const fs::path song = fs::path(test::fixture_folder()) / "save_failure_song.wav";
  // A file holding only "RIFF" exists but is no usable WAV, so the message blames making the
  // ringtone. A path never created is blamed as unreadable.
  std::ofstream(song) << "RIFF";
  EXPECT_EQ(unusable_song_key(test::device(song.string())), u"Can't_make_ringtone");
  EXPECT_EQ(unusable_song_key(test::device((fs::path(test::fixture_folder()) / "gone.wav").string())),
            u"Song_unreadable");
}

}  // namespace
}  // namespace cadenzo
