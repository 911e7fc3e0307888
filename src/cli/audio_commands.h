#pragma once
// "cadenzo-cli info", "cut" and "play": the audio engine from the command line.
#include "cli/arguments.h"

namespace cadenzo::cli {

// Exit codes of the audio commands, beside those of registry_command.h (0 done,
// 2 bad arguments, 3 could not write).
inline constexpr int exit_unreadable = 2;     // an input no reader accepts, or missing
inline constexpr int exit_bad_range = 4;      // --from/--to outside the sound, or empty
inline constexpr int exit_refused = 5;        // the target is the source, or exists without --force
inline constexpr int exit_interrupted = 130;  // Ctrl-C

// Each after parse_arguments() found nothing wrong.
int run_info_command(const Arguments& args);
int run_cut_command(const Arguments& args);
int run_play_command(const Arguments& args);

}  // namespace cadenzo::cli
