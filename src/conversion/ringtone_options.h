#pragma once
// How a ring tone is made beyond its fragment: the file format, how its level is set,
// and its fades. The defaults make what the program always made: a peak-normalised MP3
// without fades.
#include <optional>

#include "audio/encoder/output_format.h"
#include "base/wide_string.h"

namespace cadenzo::conversion {

enum class Level {
  peak,      // "Peak": the loudest moment lifted to three quarters of full scale
  loudness,  // "Even loudness": the integrated loudness set to a target, the true peak kept below -1 dBTP
};

struct RingtoneOptions {
  OutputFormat format = OutputFormat::mp3;
  Level level = Level::peak;
  double loudness_target = -14.0;  // LUFS, for Level::loudness
  double fade_in = 0;              // seconds; shortened to half the fragment
  double fade_out = 0;
};

// "peak", "loudness": the CLI's and the settings file's words.
WStringView level_name(Level level);
std::optional<Level> level_named(WStringView name);

// The fade lengths the menus offer, in seconds; 0 is Off.
inline constexpr double fade_choices[] = {0, 0.5, 1, 2};

}  // namespace cadenzo::conversion
