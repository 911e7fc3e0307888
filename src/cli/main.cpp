// cadenzo-cli: the registry and the audio engine from the command line.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "base/terminal_text.h"
#include "cli/audio_commands.h"
#include "cli/registry_command.h"

namespace {

constexpr const char* usage_text =
    "usage: cadenzo-cli reg get KEY VALUE\n"
    "       cadenzo-cli reg set KEY VALUE dword N|string TEXT\n"
    "       cadenzo-cli info [--json] FILE...\n"
    "       cadenzo-cli cut FILE [--from T] [--to T] [-o OUT] [--format mp3|m4r|ogg] [--bitrate 32|64]\n"
    "                       [--level peak|loudness] [--lufs N] [--fade-in S] [--fade-out S] [--force]\n"
    "       cadenzo-cli play FILE [--from T] [--to T] [--headless]\n"
    "       cadenzo-cli --help\n";

constexpr const char* help_text =
    "\n"
    "Songs may be MP3, WAV (PCM, MS ADPCM, GSM), Ogg Vorbis, Opus, FLAC, M4A/MP4 (AAC or ALAC)\n"
    "or Musepack. Times are seconds (12.5) or minutes and seconds (1:02.5); a cut starts and\n"
    "ends at the samples nearest to them.\n"
    "\n"
    "cut makes the ring tone the program saves, mono:\n"
    "  --from T, --to T   the fragment's borders; by default the song's start and end\n"
    "  -o OUT             the file to write (else SONG_001.EXT here); never the song itself\n"
    "  --format F         mp3 (the default), m4r (AAC for an iPhone; at most 40 s, or it warns)\n"
    "                     or ogg (Ogg Vorbis); without it the extension of OUT decides\n"
    "  --bitrate 32|64    kbit/s; by default 64 for rich sources, else 32\n"
    "  --level peak       the loudest moment at three quarters of full scale (the default)\n"
    "  --level loudness   even loudness: -14 LUFS integrated, the true peak at most -1 dBTP\n"
    "  --lufs N           the loudness to reach (implies --level loudness)\n"
    "  --fade-in S        a half-cosine fade over the first S seconds (0.5, 1, 2 ...)\n"
    "  --fade-out S       and over the last S seconds; a fade is at most half the ring tone\n"
    "  --force            replace OUT if it exists\n"
    "\n"
    "play plays the fragment on the sound card, or silently on a clock with --headless.\n"
    "info tells what each song opens as; --json prints one JSON object per song.\n"
    "\n"
    "Exit codes: 0 done, 1 no such registry value, 2 bad arguments or a song no reader takes,\n"
    "3 the target cannot be written, 4 the range holds no sound, 5 the target is the song or\n"
    "exists without --force, 130 interrupted.\n";

void usage() { std::fputs(usage_text, stderr); }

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
  if (command == "--help" || command == "-h" || command == "help") {
    std::fputs(usage_text, stdout);
    std::fputs(help_text, stdout);
    return 0;
  }
  if (command == "reg") return cadenzo::cli::run_registry_command(args);
  if (command == "info") return cadenzo::cli::run_info_command(args);
  if (command == "cut") return cadenzo::cli::run_cut_command(args);
  if (command == "play") return cadenzo::cli::run_play_command(args);
  std::fprintf(stderr, "cadenzo-cli: unknown command '%s'\n", cadenzo::terminal_text(command).c_str());
  usage();
  return cadenzo::cli::exit_usage;
}
