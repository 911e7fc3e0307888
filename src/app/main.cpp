// The entry point: --help and --version first (they need nothing else), then the
// device and display options, then the songs, which become the program's own command
// line: absolute device paths, so that a running copy handed the line finds them too.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/program_options.h"
#include "app/running_instance.h"
#include "app/startup.h"
#include "base/command_line.h"
#include "base/host_path.h"
#include "base/log.h"
#include "platform/display/display_session.h"
#include "platform/system/device_profile.h"

namespace {

int usage_error(const std::string& error) {
  std::fprintf(stderr, "cadenzo: %s\n%s", error.c_str(), cadenzo::usage_text().c_str());
  return cadenzo::usage_exit_code;
}

}  // namespace

int main(int argc, char** argv) {
  using cadenzo::platform::DisplaySession;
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
  const bool scripted = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
    return arg == "--script" || arg.rfind("--script=", 0) == 0;
  });
  auto plan = DisplaySession::plan(args, error);
  if (!plan) {
    if (scripted) {
      std::fprintf(stderr, "cadenzo: %s\n", error.c_str());
      return DisplaySession::script_failed_exit_code;
    }
    return usage_error(error);
  }
  const cadenzo::ProgramOptions options = cadenzo::parse_program_options(args);
  if (options.action == cadenzo::ProgramOptions::Action::usage_error) return usage_error(options.error);

  std::vector<cadenzo::WString> songs;
  for (const auto& song : options.songs) songs.push_back(cadenzo::absolute_device_path(song));
  const cadenzo::WString command_line = cadenzo::join_command_line(songs);
  // A second copy hands its songs over before it opens any window of its own.
  switch (cadenzo::RunningInstance::show_running_instance_open_bracket(command_line, cadenzo::instance_name)) {
    case cadenzo::InstanceCheck::handed_over: return 0;
    case cadenzo::InstanceCheck::undecided: return cadenzo::undecided_exit_code;
    case cadenzo::InstanceCheck::alone: break;
  }
  // The display comes before the program: its windows appear on it.
  auto display = DisplaySession::start(std::move(*plan));
  const auto log_display_notes = [&] {
    if (!display) return;
    for (const auto& note : display->take_notes()) cadenzo::get_log() << "DisplaySession " << note.c_str() << "\n";
  };
  log_display_notes();
  const int exit_code = cadenzo::run_program(1, command_line);
  log_display_notes();  // what came while it ran: when the first frame was shown
  return display ? display->finish(exit_code) : exit_code;
}
