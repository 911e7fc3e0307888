#pragma once
// What the command line asks of the program once the device and display options are
// taken out of it: to run (with the songs to open), to say how it is used or which
// version it is, or nothing, because an option is unknown. Nothing here needs a
// display.
#include <string>
#include <vector>

namespace cadenzo {

inline constexpr int usage_exit_code = 2;

struct ProgramOptions {
  enum class Action { run, help, version, usage_error };
  Action action = Action::run;
  std::vector<std::string> songs;  // as given: host paths, perhaps relative
  std::string error;               // for usage_error: what was wrong
};

// "--help" or "--version" anywhere before "--" wins over everything else, so that they
// answer without any other option being checked.
bool asks_for_help_or_version(const std::vector<std::string>& args, ProgramOptions& options);

// The rest of the command line: songs, with "--" ending the options (a lone "-" is a
// name too); anything else that starts with "-" is unknown.
ProgramOptions parse_program_options(const std::vector<std::string>& args);

// The full help (for --help, on standard output) and the short usage (with an error,
// on standard error).
std::string help_text();
std::string usage_text();
std::string version_text();

}  // namespace cadenzo
