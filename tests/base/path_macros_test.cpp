/*
 * Tests path handling between host paths and the device form. expand_path replaces a leading
 * %macro% and turns each '/' into '\\'. canonical_path brings different spellings of one place to
 * a single comparable form. from_host_path and to_host_path swap separators and carry bytes that
 * are not UTF-8 through unchanged. One test changes the environment and a file under
 * XDG_CONFIG_HOME, and removes both at the end.
 */
#include "base/path_macros.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "base/file_stream.h"
#include "base/host_path.h"
#include "platform/system/host_folders.h"
#include "platform/system/utf.h"

namespace cadenzo {
namespace {

// The device spelling of a host path.
WString wide(const std::filesystem::path& path) { return from_host_path(path.string()); }

TEST(ExpandPath, Cases) {
  const auto exe = platform::module_file_name();
  const WString app_path = wide(exe.parent_path());
  const WString app_name = wide(exe.filename());
  const WString data = wide(platform::data_folder());
  struct Case {
    WString input;
    WString expected;
  };
  // The table gives the rules: a macro counts only at the very start and only in lower case, and
  // only the first one is replaced, so %app_name% after %app_path% stays literal. An unclosed
  // macro stays as typed, and the system-folder macros all resolve under the data folder.
  const Case cases[] = {
      {u"%app_path%/skins/default/default.skin", app_path + u"\\skins\\default\\default.skin"},
      {u"%app_full_name%", wide(exe)},
      {u"%app_name%.txt", app_name + u".txt"},
      {u"%windows%/Rings", data + u"\\Rings"},
      {u"%my_documents%", wide(platform::documents_folder())},
      {u"%startup%", data + u"\\Startup"},
      {u"%programs%/x", data + u"\\Programs\\x"},
      {u"%start_menu%", data + u"\\Start Menu"},
      {u"%program_files%", data + u"\\Program Files"},
      {u"%APP_PATH%/x", u"%APP_PATH%\\x"},
      {u"x/%app_path%", u"x\\%app_path%"},
      {u"%app_path%%app_name%", app_path + u"%app_name%"},
      {u"%app_path/x", u"%app_path\\x"},
      {u"", u""},
      {u"\\a/b\\c", u"\\a\\b\\c"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expand_path(c.input), c.expected) << platform::utf16_to_utf8(c.input);
  }
}

// A test's own program folder stands in for the binary's until it is put back.
TEST(ExpandPath, AChosenProgramFolderStandsInForTheBinarysUntilPutBack) {
  // Taken before set_app_folder, so the last checks can show that an empty folder brings back the
  // binary's own.
  const WString binary_folder = expand_path(u"%app_path%");
  set_app_folder(u"\\tmp\\own program");
  EXPECT_EQ(expand_path(u"%app_path%/English.lng"), u"\\tmp\\own program\\English.lng");
  EXPECT_EQ(expand_path(u"%app_full_name%"), wide(platform::module_file_name())) << "the binary stays where it is";
  set_app_folder(u"");
  EXPECT_EQ(expand_path(u"%app_path%"), binary_folder);
  EXPECT_EQ(binary_folder, wide(platform::module_file_name().parent_path()));
}

// The environment first (as xdg-user-dir reads it), then user-dirs.dirs; a relative
// value in the environment does not count.
TEST(ExpandPath, DocumentsFollowTheEnvironmentThenTheUserDirsFile) {
  const auto config = std::filesystem::path(std::getenv("XDG_CONFIG_HOME"));
  const auto home = std::filesystem::path(std::getenv("HOME"));
  // The file gives $HOME/Papers, so the unset case and the relative value both fall back to it,
  // while an absolute value in the environment wins.
  std::ofstream(config / "user-dirs.dirs") << "# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
  const struct {
    const char* environment;
    std::filesystem::path expected;
  } cases[] = {{nullptr, home / "Papers"}, {"/srv/shared papers", "/srv/shared papers"}, {"Relative", home / "Papers"}};
  for (const auto& c : cases) {
    if (c.environment) {
      setenv("XDG_DOCUMENTS_DIR", c.environment, 1);
    } else {
      unsetenv("XDG_DOCUMENTS_DIR");
    }
    EXPECT_EQ(expand_path(u"%my_documents%"), wide(c.expected)) << (c.environment ? c.environment : "unset");
  }
  unsetenv("XDG_DOCUMENTS_DIR");
  std::filesystem::remove(config / "user-dirs.dirs");
}

TEST(CanonicalPath, SamePlaceDespiteCaseAndOneTrailingSeparator) {
  EXPECT_EQ(canonical_path(u"\\My Music\\Song.MP3\\"), canonical_path(u"/my music/song.mp3"));
  // Only one trailing separator is dropped: with two, the result differs from the bare path.
  EXPECT_NE(canonical_path(u"\\a\\\\"), canonical_path(u"\\a"));
  EXPECT_EQ(canonical_path(u"%windows%/Rings/"), to_upper(expand_path(u"%windows%/Rings")));
  // A macro and the same folder written out meet in one form.
  EXPECT_EQ(canonical_path(u"%windows%\\Rings"), canonical_path(wide(platform::data_folder() / "Rings")));
  EXPECT_EQ(canonical_path(u"%app_path%"), canonical_path(wide(platform::module_file_name().parent_path())));
}

// Names that are not UTF-8, and names holding the device's separator "\".
TEST(HostPath, NamesThatAreNotUtf8OrHoldABackslashTravelUnchanged) {
  // The names mix bytes that are not UTF-8, valid UTF-8, and backslashes inside names, and each
  // must come back byte for byte.
  const std::string names[] = {"/music/caf\xE9.mp3",    "/a/\xFF\xFE/b",       "/x/\xC3",
                               "/ok/\xC3\xA9t\xC3\xA9", "/mixed/\xE9\xC3\xA9", "/music/AC\\DC - Live.mp3",
                               "/\\lead/trail\\",       "/caf\xE9\\x"};
  for (const auto& name : names) {
    const WString device = from_host_path(name);
    EXPECT_EQ(device.find(u'/'), WString::npos);
    // The device form has exactly one '\\' for each host '/', which shows that a backslash inside
    // a host name is carried in some other form than the separator.
    EXPECT_EQ(std::count(device.begin(), device.end(), u'\\'), std::count(name.begin(), name.end(), '/')) << name;
    EXPECT_EQ(to_host_path(device), name) << name;
  }
  EXPECT_EQ(from_host_path("/caf\xC3\xA9"), u"\\caf\u00E9") << "UTF-8 itself stays text";
  // Such a file can be written and read through its device name.
  const std::string host = std::string(std::getenv("CADENZO_TEST_ROOT")) + "/caf\xE9.txt";
  // Opening by the device name must reach the host file whose name holds the invalid byte, which
  // exists() then finds under its host spelling.
  FileStream file(from_host_path(host), FileStream::write_mode);
  EXPECT_EQ(file.write("x", 1), 1u);
  EXPECT_TRUE(std::filesystem::exists(host));
}

TEST(HostPath, DeviceSeparatorsBecomeHostOnes) {
  EXPECT_EQ(to_host_path(u"\\home\\a b\\\u00e4.mp3"), "/home/a b/\xc3\xa4.mp3");
  EXPECT_EQ(from_host_path("/tmp/x"), u"\\tmp\\x");
}

}  // namespace
}  // namespace cadenzo
