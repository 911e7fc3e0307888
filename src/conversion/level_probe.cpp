/*
 * Decodes the fragment once through the mono mix, and for even loudness also through the loudness
 * meter, then turns what was measured into the saved gain. Stopping halfway gives no result at
 * all.
 */
#include "conversion/level_probe.h"

#include <atomic>

#include "audio/stages/loudness_meter.h"
#include "conversion/conversion_run.h"
#include "conversion/fragment_pump.h"

namespace cadenzo::conversion {

std::optional<Fraction> measure_level_gain(MediaFile& file, SampleSpan span, Level level, double target_lufs,
                                           const std::function<bool()>& stop_requested) {
  MonoNormalizer mono;
  LoudnessMeter meter;
  // The meter is fed only for loudness; peak mode needs only the mix's own peak.
  if (level == Level::loudness) connect(&mono, &meter);
  std::atomic<std::int64_t> delivered{0};
  const bool complete =
      pump_fragment(file, span, mono, ConversionRun::step_units(file.reader()), delivered, stop_requested);
  // Detaches the meter whether the pump finished or stopped, before either local object is
  // destroyed.
  connect(&mono, nullptr);
  if (!complete) return std::nullopt;
  LevelMeasure measured;
  measured.peak = mono.peak();
  // In peak mode the loudness fields keep their defaults, and level_gain does not read them.
  if (level == Level::loudness) {
    measured.integrated_lufs = meter.integrated();
    measured.true_peak = meter.true_peak();
  }
  return level_gain(level, measured, target_lufs);
}

}  // namespace cadenzo::conversion
