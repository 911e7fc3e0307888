// The entry point: --help and --version first (they need nothing else), then the
// device and display options, then the songs, which become the program's own command
// line: absolute device paths, so that a running copy handed the line finds them too.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/program_options.h"
#include "app/startup.h"
#include "base/command_line.h"
#include "base/host_path.h"
#include "platform/display/display_session.h"
#include "platform/system/device_profile.h"

namespace {

int usage_error(const std::string& error) {
  std::fprintf(stderr, "cadenzo: %s\n%s", error.c_str(), cadenzo::usage_text().c_str());
  return cadenzo::usage_exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit makes a save fail with an error rather than end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  cadenzo::ProgramOptions answer;
  if (cadenzo::asks_for_help_or_version(args, answer)) {
    const std::string text =
        answer.action == cadenzo::ProgramOptions::Action::help ? cadenzo::help_text() : cadenzo::version_text();
    std::fputs(text.c_str(), stdout);
    return 0;
  }
  std::string error;
  if (!cadenzo::platform::configure_device_profile(args, error)) {
    std::fprintf(stderr, "cadenzo: %s\n", error.c_str());
    return cadenzo::usage_exit_code;
  }
  cadenzo::platform::DisplayOptions display_options;
  if (!cadenzo::platform::DisplaySession::take_options(args, display_options, error)) return usage_error(error);
  const cadenzo::ProgramOptions options = cadenzo::parse_program_options(args);
  if (options.action == cadenzo::ProgramOptions::Action::usage_error) return usage_error(options.error);

  std::vector<cadenzo::WString> songs;
  for (const auto& song : options.songs) songs.push_back(cadenzo::absolute_device_path(song));
  // The display comes before the program: its windows appear on it.
  auto display = cadenzo::platform::DisplaySession::start(display_options, error);
  if (!error.empty()) {
    std::fprintf(stderr, "cadenzo: %s\n", error.c_str());
    return cadenzo::usage_exit_code;
  }
  const int exit_code = cadenzo::run_program(1, cadenzo::join_command_line(songs));
  return display ? display->finish(exit_code) : exit_code;
}
