/*
 * Checks level_gain in its two modes and scaled_gain, reading each returned Fraction as numerator
 * over denominator. A zero denominator stands for no gain at all, so every check on the ratio
 * first asserts that the denominator is positive.
 */
#include "conversion/level_gain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cadenzo::conversion {
namespace {

// Turns a ratio into decibels: 3/2 gives 20·log10(1.5) ≈ 3.52 dB.
double decibels(Fraction gain) { return 20 * std::log10(static_cast<double>(gain.numerator) / gain.denominator); }

TEST(LevelGain, EvenLoudnessReachesTheTargetUnlessTheTruePeakLimitWins) {
  const double silence = -std::numeric_limits<double>::infinity();
  struct Case {
    const char* what;
    LevelMeasure measured;
    double target;
    double expected_db;  // NAN: no gain at all
  } cases[] = {
      {"a quiet fragment is lifted to the target", {{1, 10}, -20, 0.1}, -14, 6.0},
      {"a loud one is lowered to it", {{9, 10}, -8, 0.99}, -14, -6.0},
      {"another target", {{1, 10}, -20, 0.1}, -23, -3.0},
      // -1 dBTP over a true peak of 0.7 (-3.098 dBTP) leaves 2.098 dB of the 6 wanted.
      {"the true peak limit wins: quieter than the target", {{7, 10}, -20, 0.7}, -14, 2.098},
      {"a true peak above full scale is brought down to the limit", {{1, 1}, -14, 1.4}, -14, -3.923},
      {"silence gets no gain", {{0, 1}, silence, 0}, -14, NAN},
  };
  // Take the full-scale case: a true peak of 1.4 is +2.923 dBTP, so reaching -1 dBTP takes -3.923
  // dB even though the loudness already meets the target.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Fraction gain = level_gain(Level::loudness, c.measured, c.target);
    if (std::isnan(c.expected_db)) {
      EXPECT_EQ(gain.denominator, 0);
    } else {
      ASSERT_GT(gain.denominator, 0);
      EXPECT_NEAR(decibels(gain), c.expected_db, 0.001);
    }
  }
}

TEST(LevelGain, PeakLiftsTheLoudestMomentToThreeQuartersWhateverTheLoudness) {
  // The peak is 0.5 and three quarters of full scale is 0.75, so the expected factor is 1.5. The
  // -30 loudness and the -14 target play no part.
  const Fraction gain = level_gain(Level::peak, {{1, 2}, -30, 0.5}, -14);
  ASSERT_GT(gain.denominator, 0);
  EXPECT_DOUBLE_EQ(static_cast<double>(gain.numerator) / gain.denominator, 1.5);
}

// No gain before becomes the factor itself; a gain before is scaled.
TEST(LevelGain, AGainIsScaledByAFactor) {
  // Half of 3/2 is 0.75, about -2.5 dB.
  EXPECT_NEAR(decibels(scaled_gain({}, 0.5)), 20 * std::log10(0.5), 0.001);
  EXPECT_NEAR(decibels(scaled_gain({3, 2}, 0.5)), 20 * std::log10(0.75), 0.001);
}

}  // namespace
}  // namespace cadenzo::conversion
