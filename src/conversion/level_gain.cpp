/*
 * Turns what pass 1 measured into the gain that pass 2 applies. Peak mode asks MonoNormalizer for
 * the gain that lifts the peak to 3/4 of full scale. Even loudness takes the smaller of the gain
 * that reaches the target and the gain that keeps the true peak at the ceiling, then rounds it to
 * a fraction over gain_unit.
 */
#include "conversion/level_gain.h"

#include <algorithm>
#include <cmath>

namespace cadenzo::conversion {
namespace {

// Gains as fractions over this: finer than the 16-bit samples they scale.
constexpr std::int64_t gain_unit = 1 << 16;

}  // namespace

Fraction level_gain(Level level, const LevelMeasure& measured, double target_lufs) {
  if (level == Level::peak) return MonoNormalizer::gain_to_reach(measured.peak, {3, 4});
  // Silence measures as minus infinity LUFS or a true peak of 0, and either one returns the empty
  // fraction, meaning no gain.
  if (!std::isfinite(measured.integrated_lufs) || !(measured.true_peak > 0)) return {};
  const double wanted = factor_of_db(target_lufs - measured.integrated_lufs);
  const double ceiling = factor_of_db(true_peak_ceiling_db) / measured.true_peak;
  return scaled_gain({}, std::min(wanted, ceiling));
}

Fraction scaled_gain(Fraction gain, double factor) {
  const double before =
      gain.denominator == 0 ? 1.0 : static_cast<double>(gain.numerator) / static_cast<double>(gain.denominator);
  // Rounds to the nearest 1/65536 and never below 1/65536. With no gain before, a factor of 0.5
  // gives 32768/65536.
  return {std::max<std::int64_t>(std::llround(before * factor * gain_unit), 1), gain_unit};
}

}  // namespace cadenzo::conversion
