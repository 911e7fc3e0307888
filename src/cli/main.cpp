// cadenzo-cli: the registry and the audio engine from the command line.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "base/terminal_text.h"
#include "cli/arguments.h"
#include "cli/audio_commands.h"
#include "cli/help_text.h"
#include "cli/option_table.h"
#include "cli/registry_command.h"

namespace {

using namespace cadenzo::cli;

int run(const CommandSpec& command, const Arguments& args) {
  switch (command.command) {
    case Command::reg: return run_registry_command(args.operands);
    case Command::info: return run_info_command(args);
    case Command::cut: return run_cut_command(args);
    case Command::play: return run_play_command(args);
  }
  return exit_usage;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write fails with an error (and the command cleans up and
  // says so) instead of the process being killed half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs(program_usage().c_str(), stderr);
    return exit_usage;
  }
  const std::string name = args.front();
  args.erase(args.begin());
  if (asks_for_help(name) || name == "help") {
    std::fputs(program_help().c_str(), stdout);
    return exit_ok;
  }
  const CommandSpec* command = find_command(name);
  if (command == nullptr) {
    std::fprintf(stderr, "cadenzo-cli: unknown command '%s'\n", cadenzo::terminal_text(name).c_str());
    std::fputs(program_usage().c_str(), stderr);
    return exit_usage;
  }
  const Arguments parsed = parse_arguments(*command, args);
  if (parsed.help) {
    std::fputs(command_help(*command).c_str(), stdout);
    return exit_ok;
  }
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "cadenzo-cli %s: %s\n", command->name, parsed.error.c_str());
    std::fputs(usage_text(*command).c_str(), stderr);
    return exit_usage;
  }
  return run(*command, parsed);
}
