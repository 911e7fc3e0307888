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
  if (!std::isfinite(measured.integrated_lufs) || !(measured.true_peak > 0)) return {};
  const double wanted = std::pow(10.0, (target_lufs - measured.integrated_lufs) / 20.0);
  const double ceiling = std::pow(10.0, true_peak_ceiling_db / 20.0) / measured.true_peak;
  const double gain = std::min(wanted, ceiling);
  return {std::max<std::int64_t>(std::llround(gain * gain_unit), 1), gain_unit};
}

}  // namespace cadenzo::conversion
