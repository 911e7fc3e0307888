#pragma once
// The level a ring tone is given: the gain pass 2 applies, from what pass 1 measured.
#include <cmath>

#include "audio/stages/mono_normalizer.h"
#include "conversion/ringtone_options.h"

namespace cadenzo::conversion {

struct LevelMeasure {
  Fraction peak;               // the loudest sample frame, of full scale
  double integrated_lufs = 0;  // minus infinity for silence
  double true_peak = 0;        // of full scale
};

// What an encoded ring tone decodes to.
struct DecodedLevel {
  double sample_peak = 0;  // the loudest sample, of full scale
  double true_peak = 0;    // of full scale, as LoudnessMeter finds it
  bool clipped = false;    // samples at full scale: the decoder cut off what went past it
};

// The true peak that even loudness never lets the ring tone pass, in dBTP.
inline constexpr double true_peak_ceiling_db = -1.0;
// The sample peak that a ring tone at "Peak" never passes once decoded, in dBFS: below
// full scale by more than decoders differ in their rounding.
inline constexpr double sample_peak_ceiling_db = -0.1;

// Peak: the gain that lifts the peak to 3/4 of full scale, none when it is there
// already or the fragment is silent. Even loudness: the gain that brings the
// integrated loudness to `target_lufs`, up or down, but never so much that the true
// peak passes the ceiling (then the ring tone stays quieter than the target); none for
// silence. No limiter either way. A denominator of 0 means no gain.
Fraction level_gain(Level level, const LevelMeasure& measured, double target_lufs);

// The factor a gain in decibels multiplies by.
inline double factor_of_db(double db) { return std::pow(10.0, db / 20.0); }

// `gain` (a denominator of 0: none) times `factor`.
Fraction scaled_gain(Fraction gain, double factor);

}  // namespace cadenzo::conversion
