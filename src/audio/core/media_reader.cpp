/*
 * Maps a time to its nearest sample frame within 0..sample_count; non-positive times, NaN or no
 * rate give 0.
 */
#include "audio/core/media_reader.h"

#include <algorithm>
#include <cmath>

namespace cadenzo {

std::int64_t MediaReader::sample_at(double seconds) {
  const int rate = sample_rate();
  if (!(seconds > 0) || rate <= 0) return 0;
  const double sample = std::round(std::min(seconds, 1.0e9) * rate);
  return std::min(static_cast<std::int64_t>(sample), sample_count());
}

}  // namespace cadenzo
