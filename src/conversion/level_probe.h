#pragma once
// The gain a fragment will be saved with, measured on its own: the fragment decoded
// once, exact to the sample, through the mono mix (its peak) and, for even loudness,
// the loudness meter. For hearing a ring tone at its saved level before it is saved.
#include <functional>
#include <optional>

#include "audio/core/sample_span.h"
#include "audio/readers/media_file.h"
#include "conversion/level_gain.h"

namespace cadenzo::conversion {

// Nothing when `stop_requested` said stop (asked before every step of decoding); a
// denominator of 0 for no gain.
std::optional<Fraction> measure_level_gain(MediaFile& file, SampleSpan span, Level level, double target_lufs,
                                           const std::function<bool()>& stop_requested);

}  // namespace cadenzo::conversion
