/*
 * Reads the command line in two passes. The first scans only for --help or --version and stops at
 * "--". The second turns each remaining argument into a song and ends at the first unknown option
 * with a usage error. The help, usage and version texts are built here as plain strings, needing
 * nothing else from the program.
 */
#include "app/program_options.h"

namespace cadenzo {

namespace {

bool ends_options(const std::string& arg) { return arg == "--"; }

}  // namespace

bool asks_for_help_or_version(const std::vector<std::string>& args, ProgramOptions& options) {
  for (const std::string& arg : args) {
    // Anything after "--" is a song, so a file named "--help" placed there asks for nothing;
    // options stay untouched when false is returned.
    if (ends_options(arg)) return false;
    if (arg == "--help" || arg == "-h") {
      options.action = ProgramOptions::Action::help;
      // The earlier of the two wins: "--version --help" reports the version.
      return true;
    }
    if (arg == "--version") {
      options.action = ProgramOptions::Action::version;
      return true;
    }
  }
  return false;
}

ProgramOptions parse_program_options(const std::vector<std::string>& args) {
  ProgramOptions options;
  bool options_ended = false;
  for (const std::string& arg : args) {
    // Only the first "--" ends the options; a later one is kept as a song, so "a -- -- b" gives
    // the songs "a", "--" and "b".
    if (!options_ended && ends_options(arg)) {
      options_ended = true;
    } else if (!options_ended && arg.size() > 1 && arg[0] == '-') {
      options.action = ProgramOptions::Action::usage_error;
      options.error = "unknown option " + arg;
      return options;
    } else {
      options.songs.push_back(arg);
    }
  }
  return options;
}

std::string usage_text() {
  return "Usage: cadenzo [--device=KIND] [--screen=WxH] [--zoom=N] [--headless | --script FILE] [SONG]\n"
         "Try 'cadenzo --help' for more.\n";
}

std::string help_text() {
  return "Usage: cadenzo [OPTION...] [SONG]\n"
         "Cadenzo makes ring tones from your songs: listen, mark the start and the end\n"
         "while the song plays, fine-tune them and save the fragment as an MP3, an\n"
         "iPhone ring tone (M4R) or Ogg Vorbis.\n"
         "\n"
         "SONG opens at once: its folder shows with the song chosen, and the song plays.\n"
         "When Cadenzo is running already, the running copy opens it instead.\n"
         "\n"
         "The emulated handheld (each also from the environment variable in brackets):\n"
         "  --device=KIND     pocketpc, pocketpc5 or smartphone (CADENZO_DEVICE)\n"
         "  --screen=WxH      the screen's size in device pixels (CADENZO_SCREEN)\n"
         "  --dpi=N           vertical dots per inch (CADENZO_DPI)\n"
         "  --oem=TEXT        the OEM information text (CADENZO_OEM)\n"
         "  --zoom=N          desktop pixels per device pixel (CADENZO_ZOOM)\n"
         "\n"
         "The display (CADENZO_DISPLAY=sdl|headless|none overrides the choice):\n"
         "  --headless        the screen lives in memory; nothing is shown\n"
         "  --script FILE     headless, driven by the steps in FILE\n"
         "\n"
         "  --help            shows this help and ends\n"
         "  --version         shows the version and ends\n"
         "  --                ends the options: what follows is a song\n"
         "\n"
         "Exit codes: 0 done, 1 the skin could not be loaded, 2 a wrong option,\n"
         "4 a script step failed. See cadenzo(1).\n";
}

// CADENZO_VERSION must expand to a character string, since it is appended to a std::string.
std::string version_text() { return std::string("cadenzo ") + CADENZO_VERSION + "\n"; }

}  // namespace cadenzo
