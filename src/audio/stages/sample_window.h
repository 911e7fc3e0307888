#pragma once
// Cuts a stream of PCM to a fragment that starts and ends at the sample asked for: drops
// the first `skip` sample frames, passes on the next `count`, and drops the rest.
// Readers deliver from a frame's or block's start; this takes what lies before the
// border off. Pushed, it passes on only chunks that hold sound (never an empty one);
// pulled, it returns an empty chunk once the fragment is complete.
#include <cstdint>

#include "audio/core/audio_stage.h"

namespace cadenzo {

class SampleWindow : public AudioFilter {
 public:
  SampleWindow(std::int64_t skip, std::int64_t count);

  void on_data(const AudioChunk& chunk) override;
  AudioChunk pull(std::uint32_t max_frames) override;

  // Every frame of the fragment has been passed on.
  bool complete();
  // Frames passed on so far.
  std::int64_t delivered();

 protected:
  AudioChunk transform(const AudioChunk& input) override;

 private:
  // Guarded by the stage lock.
  std::int64_t skip_;
  const std::int64_t count_;
  std::int64_t delivered_ = 0;
};

}  // namespace cadenzo
