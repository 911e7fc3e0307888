#pragma once
// The arguments of "cadenzo-cli cut", read and checked: every bad one is reported on
// standard error with what it should be.
#include <optional>
#include <string>
#include <vector>

#include "conversion/ringtone_options.h"

namespace cadenzo::cli {

struct CutOptions {
  std::string input;
  std::optional<double> from, to;
  std::string output;
  int bitrate = 0;  // 0: by the rule
  bool force = false;
  // --format, or else the extension of -o, or else MP3.
  conversion::RingtoneOptions ringtone;
};

inline constexpr const char* cut_usage =
    "usage: cadenzo-cli cut FILE [--from T] [--to T] [-o OUT] [--format mp3|m4r|ogg] [--bitrate 32|64]\n"
    "                      [--level peak|loudness] [--lufs N] [--fade-in S] [--fade-out S] [--force]\n";

// Nothing (after saying why) for arguments that do not make a cut.
std::optional<CutOptions> parse_cut_options(const std::vector<std::string>& args);

}  // namespace cadenzo::cli
