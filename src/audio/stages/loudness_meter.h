#pragma once
// Measures the loudness of 16-bit PCM passing through it (ITU-R BS.1770 / EBU R 128, with
// libebur128): the integrated loudness in LUFS, and the true peak as libebur128 finds it
// (TruePeakFinder). The sound passes on unchanged. The first chunk's format holds;
// chunks of another are passed, not measured. One thread at a time.
#include <memory>
#include <vector>

#include "audio/core/audio_stage.h"

namespace cadenzo {

class LoudnessMeter : public AudioFilter {
 public:
  LoudnessMeter();
  ~LoudnessMeter() override;

  // In LUFS; minus infinity for silence or nothing measured.
  double integrated();
  // The highest true peak of any channel, as a fraction of full scale (1.0 is 0 dBTP).
  double true_peak();
  // The integrated loudness of parts measured apart, as one: they are gated together.
  static double integrated_of(const std::vector<LoudnessMeter*>& parts);

  struct State;

 protected:
  AudioChunk transform(const AudioChunk& input) override;

 private:
  // Guarded by the stage lock.
  std::unique_ptr<State> state_;
  int channels_ = 0;
  int sample_rate_ = 0;
};

}  // namespace cadenzo
