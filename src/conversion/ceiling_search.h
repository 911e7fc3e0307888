#pragma once
// The gain at which an encoded ring tone, decoded, keeps to its level's ceiling: even
// loudness, a true peak of at most -1 dBTP; peak, samples of at most -0.1 dBFS. An
// encoder adds overshoot to the sound it is given (most where the sound is clipped or
// has sharp attacks), which only its decoded output shows; the overshoot rises and
// falls with the gain. So each encoding is read back and the next gain follows from it:
// - over the ceiling: lowered to aim a little under it (further under after each time
//   it was over);
// - clipped by the decoder, which hides how far it went: lowered 6 dB, to see (after
//   the raise below, lowered by what the clipped decode shows, with more room);
// - more than 1 dB under the ceiling after having been lowered: raised once to aim
//   just under it, never above the gain the level asked for.
// Anything else is delivered.
#include "conversion/level_gain.h"

namespace cadenzo::conversion {

class CeilingSearch {
 public:
  // `wanted`: the level's own gain (a denominator of 0: none).
  CeilingSearch(Level level, Fraction wanted);

  // The gain for the next encoding; at first the one the level asked for.
  Fraction gain() const { return gain_; }
  // What the last encoding decoded to. True when that one is to be delivered; else
  // gain() has changed for another.
  bool settle(const DecodedLevel& decoded);

 private:
  void scale(double by);

  const Level level_;
  const Fraction wanted_;
  Fraction gain_;
  int overs_ = 0;  // encodings over the ceiling so far
  bool lowered_ = false;
  bool raised_ = false;
};

}  // namespace cadenzo::conversion
