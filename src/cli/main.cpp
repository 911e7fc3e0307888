// cadenzo-cli: the registry and the audio engine from the command line.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/audio_commands.h"
#include "cli/registry_command.h"

namespace {

void usage() {
  std::fputs(
      "usage: cadenzo-cli reg get KEY VALUE\n"
      "       cadenzo-cli reg set KEY VALUE dword N|string TEXT\n"
      "       cadenzo-cli info [--json] FILE...\n"
      "       cadenzo-cli cut FILE [--from T] [--to T] [-o OUT] [--bitrate 32|64] [--force]\n"
      "       cadenzo-cli play FILE [--from T] [--to T] [--headless]\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file-size limit a write fails with an error (and the command cleans up and
  // says so) instead of the process being killed half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    usage();
    return cadenzo::cli::exit_usage;
  }
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "reg") return cadenzo::cli::run_registry_command(args);
  if (command == "info") return cadenzo::cli::run_info_command(args);
  if (command == "cut") return cadenzo::cli::run_cut_command(args);
  if (command == "play") return cadenzo::cli::run_play_command(args);
  std::fprintf(stderr, "cadenzo-cli: unknown command '%s'\n", command.c_str());
  usage();
  return cadenzo::cli::exit_usage;
}
