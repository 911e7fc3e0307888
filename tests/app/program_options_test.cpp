// The program's own options, and what the real binary does with them before any
// display opens.
#include "app/program_options.h"

#include <gtest/gtest.h>

#include "platform/system/utf.h"
#include "support/child_process.h"
#include "workflow/dialogs/form_about.h"

namespace cadenzo {
namespace {

using Action = ProgramOptions::Action;
using testing_support::app_binary;
using testing_support::run_process;

// Each case gives the arguments, the action expected and the songs kept. A lone "-" is a song.
// After "--" every argument is a song, even one that starts with dashes.
TEST(ProgramOptions, SongsOptionsAndTheEndOfOptions) {
  struct Case {
    std::vector<std::string> args;
    Action action;
    std::vector<std::string> songs;
  };
  // The last case shows that an option after a song is a usage error, yet the song before it is
  // still collected.
  const Case cases[] = {
      {{}, Action::run, {}},
      {{"song.mp3"}, Action::run, {"song.mp3"}},
      {{"a.mp3", "b c.mp3"}, Action::run, {"a.mp3", "b c.mp3"}},
      {{"-"}, Action::run, {"-"}},
      {{"--", "--odd name.mp3", "-x"}, Action::run, {"--odd name.mp3", "-x"}},
      {{"--frobnicate"}, Action::usage_error, {}},
      {{"song.mp3", "-q"}, Action::usage_error, {"song.mp3"}},
  };
  for (const auto& c : cases) {
    const ProgramOptions options = parse_program_options(c.args);
    EXPECT_EQ(options.action, c.action) << testing::PrintToString(c.args);
    EXPECT_EQ(options.songs, c.songs) << testing::PrintToString(c.args);
  }
  // The error text names the unknown option exactly as it was given.
  EXPECT_EQ(parse_program_options({"--frobnicate"}).error, "unknown option --frobnicate");
}

// Help and version are answered even after an unknown or malformed option. Only "--" placed before
// them turns them back into songs.
TEST(ProgramOptions, HelpAndVersionWinUnlessTheyAreSongs) {
  struct Case {
    std::vector<std::string> args;
    bool answered;
    Action action;
  };
  const Case cases[] = {
      {{"--help"}, true, Action::help},
      {{"--unknown", "--version"}, true, Action::version},
      {{"--device=nonsense", "-h"}, true, Action::help},
      {{"--", "--help"}, false, Action::run},
      {{"song.mp3"}, false, Action::run},
  };
  for (const auto& c : cases) {
    // A default ProgramOptions starts with Action::run, and it stays run when the arguments ask
    // for neither help nor version.
    ProgramOptions options;
    EXPECT_EQ(asks_for_help_or_version(c.args, options), c.answered) << testing::PrintToString(c.args);
    EXPECT_EQ(options.action, c.action) << testing::PrintToString(c.args);
  }
}

// No display is there to open: DISPLAY points nowhere, and the program is asked
// for a window. Help and version answer all the same.
TEST(ProgramOptions, TheProgramAnswersHelpAndVersionWithoutADisplay) {
  // The sdl display is requested while DISPLAY points at a display that does not exist, so any
  // attempt to open a window would fail.
  setenv("CADENZO_DISPLAY", "sdl", 1);
  setenv("DISPLAY", ":9999", 1);
  const auto help = run_process(app_binary("cadenzo"), {"--help"}, 10000);
  const auto version = run_process(app_binary("cadenzo"), {"--version"}, 10000);
  const auto unknown = run_process(app_binary("cadenzo"), {"--frobnicate", "song.mp3"}, 10000);
  unsetenv("DISPLAY");
  // The display choice goes back to none for the rest of this process.
  setenv("CADENZO_DISPLAY", "none", 1);

  EXPECT_EQ(help.exit_code, 0) << help.err;
  EXPECT_EQ(help.out, help_text());
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(version.exit_code, 0) << version.err;
  // The version the About form shows.
  EXPECT_EQ(version.out, "cadenzo " + platform::utf16_to_utf8(product_text).substr(13) + "\n");
  // The unknown option wins over the song: nothing is written on stdout, and stderr holds the
  // error line followed by the usage text.
  EXPECT_EQ(unknown.exit_code, usage_exit_code);
  EXPECT_EQ(unknown.out, "");
  EXPECT_EQ(unknown.err, "cadenzo: unknown option --frobnicate\n" + usage_text());
}

}  // namespace
}  // namespace cadenzo
