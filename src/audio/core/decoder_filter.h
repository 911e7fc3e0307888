#pragma once
// A filter whose input is compressed. Pulled, it decodes whole units (an MPEG frame, a
// run of WAV blocks) and hands them out in pieces, keeping the rest pending; pushed, it
// decodes each chunk and passes the result straight on.
#include "audio/core/audio_stage.h"

namespace cadenzo {

class DecoderFilter : public AudioFilter {
 public:
  void on_data(const AudioChunk& chunk) override;
  // Never more than one decoded unit and at most `max_frames` frames. What was decoded
  // before a seek of the reader upstream is still delivered first.
  AudioChunk pull(std::uint32_t max_frames) override;
  // Drops what is pending and any decoding history; called after the reader upstream
  // was moved, so the first pull after a seek starts afresh.
  virtual void reset();

 protected:
  // How many compressed chunks to fetch for `max_frames` decoded frames.
  virtual std::uint32_t units_for(std::uint32_t max_frames) const = 0;

 private:
  AudioChunk pending_;  // decoded, not yet pulled; guarded by the sink lock
};

}  // namespace cadenzo
