#pragma once
// Fades the preview in from silence or out to silence between two times counted from
// its last reset. Passes 8-bit and 16-bit PCM; anything else goes through unchanged.
// The settings are changed from the user-interface thread while the player's thread
// pulls through the fader: every member is guarded by the stage lock.
#include "audio/core/audio_stage.h"

namespace cadenzo {

class PreviewFader : public AudioFilter {
 public:
  // Fade in (rising from silence at `start` to full at `end`, seconds) or out (full
  // until `start`, silent from `end`). Counting starts again at 0. (0, 0, fade in)
  // is no fade at all.
  void set_fade(double start, double end, bool fade_in);
  // Counting starts again at 0 with the same fade.
  void reset_frames();
  // Sample frames passed since the last reset.
  std::int64_t frames();
  // frames ÷ the last buffer's sample rate; 0 before any buffer.
  double elapsed_seconds();

 protected:
  AudioChunk transform(const AudioChunk& input) override;

 private:
  double start_ = 0;
  double end_ = 0;
  bool fade_in_ = true;
  std::int64_t frames_ = 0;
  std::int32_t sample_rate_ = 0;
};

}  // namespace cadenzo
