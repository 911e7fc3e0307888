#pragma once
// Durations in a source's own position units. Readers count positions in units of
// their own (bytes of an MP3 file, blocks of an ADPCM file, samples of an Ogg file),
// and with a variable bitrate units are not even proportional to time, so a duration
// is always taken from a position: the unit reached that many seconds later or
// earlier, through the reader's own conversions. The reader's queries are safe while
// the player pulls on its own thread.
#include <cstdint>

#include "audio/core/media_reader.h"

namespace cadenzo {

class SourceClock {
 public:
  explicit SourceClock(MediaReader& reader) : reader_(reader) {}

  double seconds(std::int64_t units) const { return reader_.units_to_seconds(units); }
  // The unit at a time from the start; times below 0 give the start.
  std::int64_t units(double seconds) const;
  // `seconds` after (or, negative, before) `position`, within the start and the end.
  std::int64_t shifted(std::int64_t position, double seconds) const;
  // The first unit at or after `seconds` after `position` (the end when none is):
  // where shifted rounds down to a unit of its reader, this never falls short.
  std::int64_t at_least(std::int64_t position, double seconds) const;
  double seconds_between(std::int64_t from, std::int64_t to) const { return seconds(to) - seconds(from); }
  double duration() const { return reader_.duration(); }
  std::int64_t length() const { return reader_.length(); }

 private:
  MediaReader& reader_;
};

}  // namespace cadenzo
