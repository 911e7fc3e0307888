#pragma once
// What every encoder at the end of the saving chain is, whatever the format it writes:
// a push-only filter from 8- or 16-bit PCM to the bytes of a file, emitted downstream
// to the file writer (bytes with a file offset go over bytes emitted before, where a
// format completes its header at the end). flush() ends the stream. One pushing thread.
#include "audio/core/audio_stage.h"

namespace cadenzo {

class EncoderStage : public AudioFilter {
 public:
  // Always empty: an encoder is driven by pushing.
  AudioChunk pull(std::uint32_t) override { return {}; }
  // Encodes what is still held and emits the rest of the file.
  virtual void flush() = 0;
  // What was emitted is no whole file: the library refused to start or failed on the
  // way. Asked after flush().
  virtual bool failed() { return false; }

 protected:
  AudioChunk transform(const AudioChunk&) override { return {}; }
  // Sound in 8- or 16-bit samples of one or two channels: what the writers take.
  static bool plain_pcm(const AudioChunk& chunk) {
    return !chunk.empty() && (chunk.bits_per_sample == 8 || chunk.bits_per_sample == 16) && chunk.channels >= 1 &&
           chunk.channels <= 2;
  }
};

}  // namespace cadenzo
