#include "conversion/ceiling_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace cadenzo::conversion {
namespace {

double in_db(double factor) { return 20 * std::log10(factor); }
double gain_in_db(Fraction gain) {
  return gain.denominator == 0 ? 0.0
                               : in_db(static_cast<double>(gain.numerator) / static_cast<double>(gain.denominator));
}

// An encoder whose overshoot is a fixed number of decibels over the sound it is given,
// decoded by a decoder that clips at full scale.
DecodedLevel decoded_at(double sound_peak_db, double overshoot_db, double gain) {
  const double peak = factor_of_db(sound_peak_db + overshoot_db + gain);
  return {std::min(peak, 1.0), peak, peak >= 1.0};
}

// The search from what each encoding decodes to, until it settles: the gain delivered
// and how many encodings it took.
TEST(CeilingSearch, SettlesJustUnderTheCeilingAndNoLowerThanNeeded) {
  struct Case {
    const char* what;
    Level level;
    double wanted_db;  // the level's gain; NAN for none
    double sound_db;   // the sound's peak before the gain
    double overshoot_db;
    double delivered_db;  // the decoded peak delivered, within 0.2 dB
    int encodings;
  } cases[] = {
      {"a quiet song raised to three quarters", Level::peak, 12.0, -14.5, 0.3, -2.2, 1},
      {"even loudness under -1 dBTP", Level::loudness, 6.0, -9.0, 0.5, -2.5, 1},
      {"even loudness at -1 dBTP, over it once encoded", Level::loudness, 3.0, -4.0, 0.6, -1.05, 2},
      // Clipped: a probe 6 dB down shows the overshoot, then one step up to the ceiling.
      {"a master at full scale, 4 dB of overshoot", Level::peak, NAN, 0.0, 4.0, -0.15, 3},
      {"even loudness far over full scale once encoded", Level::loudness, 1.0, -2.0, 4.5, -1.05, 3},
      {"a master at full scale the encoder keeps there", Level::peak, NAN, -0.3, 0.1, -0.2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Fraction wanted =
        std::isnan(c.wanted_db) ? Fraction{} : Fraction{std::llround(factor_of_db(c.wanted_db) * 65536), 65536};
    CeilingSearch search(c.level, wanted);
    int encodings = 1;
    DecodedLevel decoded = decoded_at(c.sound_db, c.overshoot_db, gain_in_db(search.gain()));
    while (!search.settle(decoded)) {
      ASSERT_LT(++encodings, 10);
      EXPECT_LE(gain_in_db(search.gain()), std::isnan(c.wanted_db) ? 0.0 : c.wanted_db + 1e-3)
          << "never above the level's gain";
      decoded = decoded_at(c.sound_db, c.overshoot_db, gain_in_db(search.gain()));
    }
    EXPECT_FALSE(decoded.clipped);
    const double delivered = in_db(c.level == Level::loudness ? decoded.true_peak : decoded.sample_peak);
    EXPECT_NEAR(delivered, c.delivered_db, 0.2);
    EXPECT_EQ(encodings, c.encodings);
  }
}

// A silent ring tone is delivered as it is.
TEST(CeilingSearch, SilenceIsDelivered) {
  CeilingSearch search(Level::peak, {});
  EXPECT_TRUE(search.settle({}));
  EXPECT_EQ(search.gain().denominator, 0);
}

}  // namespace
}  // namespace cadenzo::conversion
