// The entry point: device options first, then the program with the rest of the
// command line as its own.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "app/startup.h"
#include "platform/display/display_session.h"
#include "platform/system/device_profile.h"
#include "platform/system/utf.h"

namespace {

// The handheld's command line is one text; arguments with blanks keep their quotes.
std::u16string join_command_line(const std::vector<std::string>& args) {
  std::string line;
  for (const auto& arg : args) {
    if (!line.empty()) line += ' ';
    line += arg.find(' ') == std::string::npos ? arg : '"' + arg + '"';
  }
  return cadenzo::platform::utf8_to_utf16(line);
}

}  // namespace

int main(int argc, char** argv) {
  // A file-size limit makes a save fail with an error rather than end the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  if (!cadenzo::platform::configure_device_profile(args, error)) {
    std::fprintf(stderr, "cadenzo: %s\n", error.c_str());
    return 2;
  }
  // The display comes before the program: its windows appear on it.
  auto display = cadenzo::platform::DisplaySession::start(args, error);
  if (!error.empty()) {
    std::fprintf(stderr, "cadenzo: %s\n", error.c_str());
    return 2;
  }
  const int exit_code = cadenzo::run_program(1, join_command_line(args));
  return display ? display->finish(exit_code) : exit_code;
}
