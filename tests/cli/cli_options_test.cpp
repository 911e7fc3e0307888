// cadenzo-cli's option table against what reads it and what describes it: the
// argument parser, each command's --help, the manual page and the README.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "cli/arguments.h"
#include "cli/option_table.h"
#include "support/child_process.h"
#include "support/host_file.h"

namespace cadenzo::cli {
namespace {

namespace fs = std::filesystem;
using testing_support::read_host_file;

// The options as "name=value", in the order given.
std::vector<std::string> option_values(const Arguments& args) {
  std::vector<std::string> values;
  // The name written is always the table's own spelling, so an alias given on the command line
  // comes out under it (--output y.ogg shows as "-o=y.ogg"), and an option that takes no value
  // ends in a bare "=", as in "--force=".
  for (const auto& [option, value] : args.options) values.push_back(std::string(option->name) + "=" + value);
  return values;
}

// Every spelling of an option: its name, then its alias if it has one, so the manual page and
// README checks cover both forms.
std::vector<std::string> spellings(const OptionSpec& option) {
  std::vector<std::string> names{option.name};
  if (option.alias != nullptr) names.emplace_back(option.alias);
  return names;
}

// Each case gives the words after the command name and what the parser must make of them. Parsing
// goes on past a mistake: operands and valid options are still collected, and only the first error
// is reported. --help wins over any error, but only where it stands as an option; as a value,
// after "--", or inside reg's data it is an ordinary word.
TEST(CliArguments, SortedIntoOptionsAndOperandsByTheTable) {
  const struct Case {
    const char* what;
    Command command;
    std::vector<std::string> args;
    std::vector<std::string> operands, options;
    bool help;
    std::string error;
  } cases[] = {
      {"options around the operand",
       Command::cut,
       {"--from", "1:00", "song.mp3", "-o", "x.mp3", "--force"},
       {"song.mp3"},
       {"--from=1:00", "-o=x.mp3", "--force="},
       false,
       ""},
      {"the other spelling is the same option",
       Command::cut,
       {"s", "--output", "y.ogg"},
       {"s"},
       {"-o=y.ogg"},
       false,
       ""},
      {"a value may start with '-'", Command::cut, {"s", "--lufs", "-14"}, {"s"}, {"--lufs=-14"}, false, ""},
      {"the last of an option is kept last",
       Command::play,
       {"s", "--to", "2", "--to", "3"},
       {"s"},
       {"--to=2", "--to=3"},
       false,
       ""},
      {"'--' ends the options", Command::cut, {"--", "-song.mp3"}, {"-song.mp3"}, {}, false, ""},
      {"a lone '-' is a name", Command::info, {"-", "--json", "b"}, {"-", "b"}, {"--json="}, false, ""},
      {"reg's data after the first operand is never an option",
       Command::reg,
       {"set", "K", "V", "dword", "-1"},
       {"set", "K", "V", "dword", "-1"},
       {},
       false,
       ""},
      {"unknown option", Command::cut, {"s", "--bogus"}, {"s"}, {}, false, "unknown option '--bogus'"},
      {"another command's option", Command::play, {"s", "--force"}, {"s"}, {}, false, "unknown option '--force'"},
      {"a second song", Command::cut, {"a", "b"}, {"a", "b"}, {}, false, "unexpected argument 'b'"},
      {"no song", Command::cut, {"--force"}, {}, {"--force="}, false, "no FILE given"},
      {"no songs", Command::info, {"--json"}, {}, {"--json="}, false, "no FILE given"},
      {"a value missing", Command::cut, {"s", "--fade-out"}, {"s"}, {}, false, "--fade-out needs its S"},
      {"the first mistake is told", Command::cut, {"--x", "a", "b"}, {"a", "b"}, {}, false, "unknown option '--x'"},
      {"an escape is shown, not sent",
       Command::info,
       {"--\x1b]0;x\a"},
       {},
       {},
       false,
       "unknown option '--\\x1B]0;x\\x07'"},
      // --help answers whatever else is wrong, but not as a value or an operand.
      {"--help", Command::reg, {"--help"}, {}, {}, true, ""},
      {"-h", Command::info, {"-h"}, {}, {}, true, ""},
      {"--help after a mistake", Command::cut, {"--bogus", "a", "b", "--help"}, {"a", "b"}, {}, true, ""},
      {"--help as a value", Command::cut, {"s", "--from", "--help"}, {"s"}, {"--from=--help"}, false, ""},
      {"--help after '--'", Command::play, {"--", "--help"}, {"--help"}, {}, false, ""},
      {"--help as reg's data",
       Command::reg,
       {"set", "K", "V", "string", "--help"},
       {"set", "K", "V", "string", "--help"},
       {},
       false,
       ""},
  };
  // SCOPED_TRACE tags any failing expectation with the case's description, since all cases share
  // one test.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Arguments parsed = parse_arguments(command_spec(c.command), c.args);
    EXPECT_EQ(parsed.operands, c.operands);
    EXPECT_EQ(option_values(parsed), c.options);
    EXPECT_EQ(parsed.help, c.help);
    EXPECT_EQ(parsed.error, c.error);
  }
}

// Runs the built binary once for each command and each help spelling, so the real help printing is
// checked, not just the parser's help flag.
TEST(CliHelp, EveryCommandTellsItsOwnOptionsAndExitsZero) {
  const std::string cli = testing_support::app_binary("cadenzo-cli");
  for (const CommandSpec& command : command_table()) {
    for (const char* help : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(command.name) + " " + help);
      const auto r = testing_support::run_process(cli, {command.name, help});
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_TRUE(r.err.empty()) << r.err;
      // rfind with a start position of 0 can only match at the beginning, so this is a prefix
      // check on the usage line.
      EXPECT_EQ(r.out.rfind(std::string("usage: cadenzo-cli ") + command.name + " ", 0), 0u) << r.out;
      for (const OptionSpec& option : option_table()) {
        // An option counts as listed when a line starts with two spaces and its name, followed by
        // a space or by a comma (as in a line giving both spellings). Comparing with belongs_to
        // fails both when a command's own option is missing and when another command's option
        // shows up.
        const bool listed = r.out.find(std::string("\n  ") + option.name + " ") != std::string::npos ||
                            r.out.find(std::string("\n  ") + option.name + ",") != std::string::npos;
        EXPECT_EQ(listed, option.belongs_to(command.command)) << option.name;
      }
    }
  }
}

// scdoc marks an option in bold: *--from*.
TEST(CliManualPage, NamesEveryOptionOfTheTableAndNoOther) {
  // CADENZO_SOURCE_DIR points at the source tree, so the page is read from the sources rather than
  // an installed copy.
  const std::string page = read_host_file(fs::path(CADENZO_SOURCE_DIR) / "data/man/cadenzo-cli.1.scd");
  // An empty read stops the test here; otherwise every search below would fail with a less clear
  // message.
  ASSERT_FALSE(page.empty());
  std::set<std::string> known;
  for (const OptionSpec& option : option_table()) {
    for (const std::string& name : spellings(option)) {
      known.insert(name);
      EXPECT_NE(page.find("*" + name + "*"), std::string::npos) << name;
    }
  }
  // Captures a bold word that starts with one or two dashes and a lowercase letter, ended by the
  // closing asterisk or by a space, so "*--fade-out S*" still yields "--fade-out".
  const std::regex bold_option(R"(\*(--?[a-z][a-z0-9-]*)[* ])");
  for (std::sregex_iterator it(page.begin(), page.end(), bold_option), end; it != end; ++it) {
    // This is the reverse check: a bold option on the page that no table entry spells fails here.
    EXPECT_TRUE(known.count((*it)[1])) << "the manual page names " << (*it)[1] << ", which no command takes";
  }
}

TEST(CliReadme, NamesEveryOptionOfTheTable) {
  const std::string readme = read_host_file(fs::path(CADENZO_SOURCE_DIR) / "README.md");
  ASSERT_FALSE(readme.empty());
  for (const OptionSpec& option : option_table()) {
    for (const std::string& name : spellings(option)) {
      // The name must stand as a whole word: the characters next to it may not be letters, digits
      // or dashes, so "--to" is not found inside a longer option such as "--toggle". Only presence
      // is checked here; unlike the manual page, the README may name other options.
      const std::regex word("(^|[^A-Za-z0-9-])" + name + "([^A-Za-z0-9-]|$)");
      EXPECT_TRUE(std::regex_search(readme, word)) << name;
    }
  }
}

}  // namespace
}  // namespace cadenzo::cli
