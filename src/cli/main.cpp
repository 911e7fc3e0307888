// cadenzo-cli: the registry (and, later, the audio engine) from the command line.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/registry_command.h"

namespace {

void usage() {
  std::fputs(
      "usage: cadenzo-cli reg get KEY VALUE\n"
      "       cadenzo-cli reg set KEY VALUE dword N|string TEXT\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    usage();
    return cadenzo::cli::exit_usage;
  }
  const std::string command = args.front();
  args.erase(args.begin());
  if (command == "reg") return cadenzo::cli::run_registry_command(args);
  std::fprintf(stderr, "cadenzo-cli: unknown command '%s'\n", command.c_str());
  usage();
  return cadenzo::cli::exit_usage;
}
