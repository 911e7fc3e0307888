#pragma once
// The level a ring tone is given: the gain pass 2 applies, from what pass 1 measured.
#include "audio/stages/mono_normalizer.h"
#include "conversion/ringtone_options.h"

namespace cadenzo::conversion {

struct LevelMeasure {
  Fraction peak;               // the loudest sample frame, of full scale
  double integrated_lufs = 0;  // minus infinity for silence
  double true_peak = 0;        // of full scale
};

// The true peak that even loudness never lets the ring tone pass, in dBTP.
inline constexpr double true_peak_ceiling_db = -1.0;

// Peak: the gain that lifts the peak to 3/4 of full scale, none when it is there
// already or the fragment is silent. Even loudness: the gain that brings the
// integrated loudness to `target_lufs`, up or down, but never so much that the true
// peak passes the ceiling (then the ring tone stays quieter than the target); none for
// silence. No limiter either way. A denominator of 0 means no gain.
Fraction level_gain(Level level, const LevelMeasure& measured, double target_lufs);

}  // namespace cadenzo::conversion
