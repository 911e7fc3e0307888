#include "base/terminal_text.h"

#include <gtest/gtest.h>

namespace cadenzo {
namespace {

TEST(TerminalText, EscapesWhatWouldActOnTheTerminalAndLeavesTheRest) {
  const struct {
    const char* what;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain", "song.mp3", "song.mp3"},
      {"letters of other scripts", "\xd0\x96 \xe6\x9b\xb2 \xf0\x9f\x8e\xb5.mp3",
       "\xd0\x96 \xe6\x9b\xb2 \xf0\x9f\x8e\xb5.mp3"},
      {"a colour escape", "\x1b[31mred", "\\x1B[31mred"},
      {"a title-setting sequence", "\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},
      {"line ends and tabs", "a\nb\rc\td", "a\\x0Ab\\x0Dc\\x09d"},
      {"nul and delete", std::string("a\0b\x7f", 4), "a\\x00b\\x7F"},
      {"the eight-bit control sequence introducer",
       "\xc2\x9b"
       "2J",
       "\\u009B2J"},
      {"a right-to-left override", "evil\xe2\x80\xaeplay.mp3", "evil\\u202Eplay.mp3"},
      {"an isolate and a line separator", "\xe2\x81\xa6x\xe2\x80\xa8", "\\u2066x\\u2028"},
      {"a byte that is not UTF-8", "caf\xe9.mp3", "caf\\xE9.mp3"},
      {"a sequence cut short", "x\xe6\x9b", "x\\xE6\\x9B"},
      {"an overlong slash", "\xc0\xaf", "\\xC0\\xAF"},
      {"a backslash", "a\\x1B", "a\\\\x1B"},
  };
  for (const auto& c : cases) EXPECT_EQ(terminal_text(c.text), c.shown) << c.what;
}

}  // namespace
}  // namespace cadenzo
