#include "platform/system/terminal_text.h"

#include <gtest/gtest.h>

namespace cadenzo::platform {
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

// A script's failure quotes its steps, whose device paths keep their backslashes; the
// rest is escaped as anywhere else.
TEST(TerminalText, AScriptsTextKeepsItsBackslashes) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"btnGo \"Saved in /tmp\"", "btnGo \"Saved in /tmp\""},
      {"Men\u00fc \u2026 \U0001F3B5", "Men\u00fc \u2026 \U0001F3B5"},  // printable beyond ASCII
      {"a\x1b[2Jb", "a\\x1B[2Jb"},                                     // clears the screen
      {"\x1b]0;title\x07", "\\x1B]0;title\\x07"},                      // sets the window's title
      {"line\nnext\r\t", "line\\x0Anext\\x0D\\x09"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"\x7f", "\\x7F"},
      {"\xc2\x9b"
       "31m",
       "\\u009B31m"},                                // the one-byte CSI of C1
      {"\xff\xfe", "\\xFF\\xFE"},                    // not UTF-8
      {"\xe2\x80", "\\xE2\\x80"},                    // cut short
      {"\xc0\xaf", "\\xC0\\xAF"},                    // overlong "/"
      {"\xed\xa0\x80", "\\xED\\xA0\\x80"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},  // past U+10FFFF
      {"", ""},
      {"open \"\\Storage Card\\My Music\\a.mp3\"", "open \"\\Storage Card\\My Music\\a.mp3\""},
      {"\\\x1b[2J", "\\\\x1B[2J"},  // a kept backslash before an escape
  };
  for (const auto& c : cases) EXPECT_EQ(terminal_text(c.text, {.keep_backslashes = true}), c.shown) << c.shown;
}

}  // namespace
}  // namespace cadenzo::platform
