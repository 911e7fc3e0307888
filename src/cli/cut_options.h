#pragma once
// The options of "cadenzo-cli cut", checked: every bad value is reported on standard
// error with what it should be.
#include <optional>
#include <string>

#include "cli/arguments.h"
#include "conversion/ringtone_options.h"

namespace cadenzo::cli {

struct CutOptions {
  std::string input;
  std::optional<double> from, to;
  std::string output;
  int bitrate = 0;  // 0: by the rule
  bool force = false;
  // --format, or else the extension of -o, or else MP3 (an -o whose extension differs is
  // refused before the cut).
  conversion::RingtoneOptions ringtone;
};

// Nothing (after saying why) for values that do not make a cut.
std::optional<CutOptions> parse_cut_options(const Arguments& args);

}  // namespace cadenzo::cli
