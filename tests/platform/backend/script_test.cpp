/*
 * Checks the test-script parser and the key-name lookups it relies on. parse_script turns text
 * into steps, each holding its source line and its words. It drops comments and blank lines,
 * accepts CRLF, and unescapes quoted words. On a malformed step it returns an empty result and
 * writes an error that begins "line N:". key_from_name maps desktop and device key names to
 * virtual-key codes. key_chord turns a chord joined with "+" into codes, in the order written.
 */
#include "platform/script/script.h"

#include <gtest/gtest.h>

#include "platform/window/virtual_keys.h"

namespace cadenzo::platform {
namespace {

TEST(ScriptTest, StepsAreReadWithTheirLinesAndQuotedText) {
  std::string error;
  const auto steps = parse_script(
      "# a comment\n"
      "tap 10 20\r\n"
      "\n"
      "text \"say \\\"hi\\\" \\\\ there\"\n"
      "  wait log \"FormImpl::window_proc WM_COMMAND IDOK\" 2.5\n"
      "key Shift+Left\n"
      "registry HKEY_CURRENT_USER\\Software\\XAMO Log dword 1\n"
      "expect pixel 1 2 00FF80\n"
      "drop \"/home/a/My Song.mp3\"\n",
      error);
  ASSERT_TRUE(steps) << error;
  // The comment line and the blank line make no step, so nine lines of text give seven steps.
  ASSERT_EQ(steps->size(), 7u);
  EXPECT_EQ((*steps)[0].line, 2);
  EXPECT_EQ((*steps)[0].words, (std::vector<std::string>{"tap", "10", "20"}));
  EXPECT_EQ((*steps)[1].words[1], "say \"hi\" \\ there");
  EXPECT_EQ((*steps)[2].words,
            (std::vector<std::string>{"wait", "log", "FormImpl::window_proc WM_COMMAND IDOK", "2.5"}));
  // Leading spaces are ignored, and the indented wait keeps its own line, 5.
  EXPECT_EQ((*steps)[2].line, 5);
  // Outside quotes a backslash is kept as it stands. The unquoted space before Log still splits
  // the text into separate words.
  EXPECT_EQ((*steps)[4].words[1], "HKEY_CURRENT_USER\\Software\\XAMO");
  // Quoting keeps a path that contains a space together as one word.
  EXPECT_EQ((*steps)[6].words, (std::vector<std::string>{"drop", "/home/a/My Song.mp3"}));
}

TEST(ScriptTest, MalformedStepsAreReportedWithTheirLine) {
  struct Case {
    const char* script;
    const char* error_start;
  } cases[] = {
      {"tap 1", "line 1: tap needs X Y"},
      {"tap 1 2\ntap x y", "line 2: tap needs X Y"},
      {"hold 1 2 forever", "line 1: hold needs"},
      {"drag 1 2 3", "line 1: drag needs"},
      {"key NoSuchKey", "line 1: key needs"},
      {"key Shift+", "line 1: key needs"},
      {"text \"unclosed", "line 1: text without its closing quote"},
      {"text a b", "line 1: text needs one"},
      {"wait", "line 1: wait needs"},
      {"wait -1", "line 1: wait needs"},
      {"wait log", "line 1: wait needs"},
      {"wait file a.png soon", "line 1: wait needs"},
      {"registry K V qword 1", "line 1: registry needs"},
      {"registry K V dword x", "line 1: registry needs"},
      {"expect pixel 1 2 red", "line 1: expect needs"},
      {"expect nothing", "line 1: expect needs"},
      {"rotate now", "line 1: rotate takes nothing"},
      {"jump 1", "line 1: unknown step 'jump'"},
      {"tap control", "line 1: tap needs X Y"},
      {"tap control a b", "line 1: tap control needs NAME"},
      {"hold control a soon", "line 1: hold control needs"},
      {"wait form", "line 1: wait needs"},
      {"wait control btnGo shown", "line 1: wait needs"},
      {"expect control btnGo pressed", "line 1: expect needs"},
      {"expect text lblStatus", "line 1: expect needs"},
      {"screenshot a.png b.png", "line 1: screenshot needs"},
      {"screenshot control btnGo", "line 1: screenshot needs"},
      {"drop", "line 1: drop needs PATH"},
      {"drop a.mp3 b.mp3", "line 1: drop needs PATH"},
      {"wait position", "line 1: wait needs"},
      {"wait position soon", "line 1: wait needs"},
      {"wait position -1", "line 1: wait needs"},
      {"wait position 1 2 3", "line 1: wait needs"},
      {"wait settled soon", "line 1: wait needs"},
      {"wait settled 1 2", "line 1: wait needs"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_script(c.script, error)) << c.script;
    // rfind with position 0 succeeds only at the start, so the test fixes only how each message
    // begins. The two-line tap case shows that a good first step is read and line counting goes on
    // to the bad one.
    EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << c.script << " -> " << error;
  }
}

TEST(ScriptTest, ControlStepsNameControlsAndForms) {
  std::string error;
  const auto steps = parse_script(
      "tap control btnGo\n"
      "hold control btnGo 0.5\n"
      "wait form frmMain\n"
      "wait form frmMain 3\n"
      "wait control panelFile hidden 2\n"
      "expect control chkPlay checked\n"
      "expect text lblStatus \"Clicked 1\"\n"
      "screenshot control btnGo go.png\n"
      "wait position 2.5\n"
      "wait position 2.5 30\n"
      "wait settled\n"
      "wait settled 3\n",
      error);
  ASSERT_TRUE(steps) << error;
  // The optional trailing numbers are accepted: the seconds on wait form, wait control and wait
  // position, and the single number after wait settled.
  EXPECT_EQ(steps->size(), 12u);
  EXPECT_EQ((*steps)[11].words, (std::vector<std::string>{"wait", "settled", "3"}));
  // Quoted text after a control name comes through as one word, without its quotes.
  EXPECT_EQ((*steps)[6].words, (std::vector<std::string>{"expect", "text", "lblStatus", "Clicked 1"}));
}

TEST(ScriptTest, KeyNamesFollowTheDesktopKeyboardAndTheDevice) {
  struct Case {
    const char* name;
    std::uint32_t key;
  } cases[] = {
      {"Enter", vk::enter},
      {"esc", vk::escape},
      {"Backspace", vk::back},
      {"PageDown", vk::next},
      {"a", vk::letter_a},
      {"Z", vk::letter_a + 25},
      {"0", vk::digit_0},
      {"F12", vk::f1 + 11},
      {"SoftLeft", vk::f1},
      {"SoftRight", vk::f1 + 1},
      {"Back", vk::escape},
      {"Talk", vk::f3},
      {"Hangup", vk::f4},
      {"F13", 0},
      {"", 0},
      {"AB", 0},
  };
  // Names ignore case, and letters run in order from letter_a, so Z is letter_a + 25. Device keys
  // share desktop codes: SoftLeft is F1, SoftRight is F2, Back is escape, Talk is F3 and Hangup is
  // F4. An unknown or empty name gives 0.
  for (const auto& c : cases) EXPECT_EQ(key_from_name(c.name), c.key) << c.name;
  EXPECT_EQ(key_chord("Ctrl+Shift+Left"), (std::vector<std::uint32_t>{vk::control, vk::shift, vk::left}));
  // One unknown name empties the whole chord rather than dropping that single key.
  EXPECT_TRUE(key_chord("Ctrl+Nope").empty());
}

}  // namespace
}  // namespace cadenzo::platform
