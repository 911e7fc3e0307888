#pragma once
// The ring tone's fades: over the first and the last frames of a fragment of known
// length, the gain follows half a cosine, from silence to full and back. A fade longer
// than half the fragment is shortened to half. With a level gain as well (for hearing
// the ring tone as it will be saved), samples are held at full scale. Passes 8- and
// 16-bit PCM of any channel count, pushed or pulled, counting frames as they go. One thread
// at a time.
#include <cstdint>

#include "audio/core/audio_stage.h"

namespace cadenzo {

// A fragment's length, fades (in sample frames) and level gain.
struct FragmentShape {
  std::int64_t frames = 0;
  std::int64_t fade_in = 0;
  std::int64_t fade_out = 0;
  double level = 1.0;
};

class FragmentFader : public AudioFilter {
 public:
  // All in sample frames.
  FragmentFader(std::int64_t total, std::int64_t fade_in, std::int64_t fade_out, double level = 1.0);

  // The fades' gain at frame `index` of the fragment, 0..1.
  double gain_at(std::int64_t index) const;
  // The next frame given is frame `index` of the fragment: for a part of it on its own.
  void start_at(std::int64_t index);

 protected:
  AudioChunk transform(const AudioChunk& input) override;

 private:
  const std::int64_t total_;
  const std::int64_t fade_in_;
  const std::int64_t fade_out_;
  const double level_;
  std::int64_t passed_ = 0;  // guarded by the stage lock
};

}  // namespace cadenzo
