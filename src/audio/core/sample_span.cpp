/*
 * Converts times or reader positions to sample spans through sample_at.
 */
#include "audio/core/sample_span.h"

namespace cadenzo {

SampleSpan span_of_seconds(MediaReader& reader, TimeSpan times) {
  return SampleSpan{reader.sample_at(times.from), reader.sample_at(times.to)};
}

SampleSpan span_of_units(MediaReader& reader, std::int64_t left, std::int64_t right) {
  // A right border at or past the reader's length maps straight to sample_count, so the span
  // reaches the last sample.
  const std::int64_t end =
      right >= reader.length() ? reader.sample_count() : reader.sample_at(reader.units_to_seconds(right));
  return SampleSpan{reader.sample_at(reader.units_to_seconds(left)), end};
}

}  // namespace cadenzo
