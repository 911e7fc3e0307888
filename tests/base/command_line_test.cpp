/*
 * Checks that join_command_line and split_command_line undo each other for awkward words, pins the
 * exact quoting that join produces, and pins how split treats runs of blanks and an unclosed
 * quote. It also checks that absolute_device_path turns a host path into a backslash device path.
 * Relative names resolve against the working folder, and dot segments and repeated separators
 * collapse.
 */
#include "base/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "base/host_path.h"
#include "platform/system/utf.h"

namespace cadenzo {
namespace {

// Used only to print a failing line in readable form.
std::string narrow(const WString& text) { return platform::utf16_to_utf8(text); }

TEST(CommandLine, WordsComeBackAsTheyWereWhateverTheyHold) {
  const std::vector<std::vector<WString>> cases = {
      {},
      {u"\\home\\a\\song.mp3"},
      {u"\\home\\a\\My Song.mp3", u"second"},
      {u"tab\there"},
      {u"say \"hi\".mp3"},
      {u"\\folder with blank\\"},  // a trailing backslash before the closing quote
      {u"\\a\\\\\"b c"},           // backslashes before a quote inside quotes
      {u"", u"after an empty word"},
      {u"\\caf\xDCE9.mp3", u"\u041F\u0435\u0441\u043D\u044F.ogg"},  // a raw byte, Cyrillic
  };
  for (const auto& words : cases) {
    const WString line = join_command_line(words);
    // Each word list must survive a join followed by a split unchanged.
    EXPECT_EQ(split_command_line(line), words) << narrow(line);
  }
}

TEST(CommandLine, PlainWordsStayPlainAndOthersAreQuoted) {
  EXPECT_EQ(join_command_line({u"\\a\\b.mp3", u"c d"}), u"\\a\\b.mp3 \"c d\"");
  // A word holding a quote is wrapped in quotes, and its inner quote is escaped with a backslash.
  EXPECT_EQ(join_command_line({u"x\"y"}), u"\"x\\\"y\"");
  EXPECT_EQ(split_command_line(u"  one   \"two three\"\tfour  "),
            (std::vector<WString>{u"one", u"two three", u"four"}));
  // An unclosed quote runs to the end of the line.
  EXPECT_EQ(split_command_line(u"\"unclosed quote"), (std::vector<WString>{u"unclosed quote"}));
}

TEST(AbsoluteDevicePath, ResolvesAgainstTheWorkingFolderByName) {
  const std::filesystem::path here = std::filesystem::current_path();
  const WString device_here = from_host_path(here.string());
  struct Case {
    std::string given;
    WString expected;
  };
  const Case cases[] = {
      {"song.mp3", device_here + u"\\song.mp3"},
      {"./a/../song.mp3", device_here + u"\\song.mp3"},
      {"/music//x/", u"\\music\\x"},
      {"/music/./x/../y.mp3", u"\\music\\y.mp3"},
      {"/", u"\\"},
  };
  for (const auto& c : cases) EXPECT_EQ(absolute_device_path(c.given), c.expected) << c.given;
}

}  // namespace
}  // namespace cadenzo
