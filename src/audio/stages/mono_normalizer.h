#pragma once
// Mixes 8- or 16-bit PCM of any channel count down to 16-bit mono, measures the
// loudest sample frame seen (as a fraction of full scale) and applies a gain. Other
// widths and empty chunks pass through unchanged. Used by one thread at a time.
#include <vector>

#include "audio/core/audio_stage.h"

namespace cadenzo {

struct Fraction {
  std::int64_t numerator = 0;
  std::int64_t denominator = 0;  // 0: not set
};

class MonoNormalizer : public AudioFilter {
 public:
  // The loudest |sum of a frame| over its full scale so far; (0, 0) after silence.
  Fraction peak();
  // Sample frames seen so far.
  std::uint64_t frames();
  // Applied to every frame from now on; a denominator of 0 means no gain.
  void set_gain(Fraction gain);
  // The gain that lifts `peak` to `target` (a fraction of full scale) when it lies
  // below it, else none. A silent peak is never lifted.
  static Fraction gain_to_reach(Fraction peak, Fraction target);

 protected:
  AudioChunk transform(const AudioChunk& input) override;

 private:
  // The chunk's frames summed over their channels, into sums_.
  void mix(const AudioChunk& input);
  // Raises peak_ to the loudest of sums_.
  void measure(int channels);
  // sums_ with the gain, as 16-bit mono.
  void write_mono(std::uint8_t* to, int channels) const;

  Fraction peak_;  // both parts not negative; guarded by the stage lock
  Fraction gain_;
  std::uint64_t frames_ = 0;
  std::vector<std::int32_t> sums_;  // the chunk being transformed
  std::int64_t loudest_sum_ = 0;    // the largest |sum| in sums_
};

}  // namespace cadenzo
