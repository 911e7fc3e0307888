#pragma once
// A fragment of a song to the sample: sample frames [first, end) on the song's own time
// line (MediaReader::sample_count), whatever the reader's position units.
#include <cstdint>

#include "audio/core/media_reader.h"

namespace cadenzo {

struct SampleSpan {
  std::int64_t first = 0;
  std::int64_t end = 0;  // exclusive

  std::int64_t count() const { return end > first ? end - first : 0; }
  bool empty() const { return count() == 0; }
};

// Borders as times on the song's time line, in seconds (typed to the millisecond).
struct TimeSpan {
  double from = 0;
  double to = 0;
};

// Each border at its nearest sample, within the song.
SampleSpan span_of_seconds(MediaReader& reader, TimeSpan times);
// From two positions in the reader's own units: its end is the song's end.
SampleSpan span_of_units(MediaReader& reader, std::int64_t left, std::int64_t right);

}  // namespace cadenzo
