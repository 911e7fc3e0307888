#pragma once
// A pass-through stage that keeps every chunk passing it, up to a number of bytes, so
// that the same sound can be pushed on once more without decoding it again. The chunks
// share their bytes with what went downstream: keeping them costs no copy. Past the
// limit it keeps nothing (and frees what it kept). Used by one thread at a time.
#include <cstdint>
#include <vector>

#include "audio/core/audio_stage.h"

namespace cadenzo {

class ChunkRecorder : public AudioFilter {
 public:
  explicit ChunkRecorder(std::uint64_t limit_bytes) : limit_(limit_bytes) {}

  // Everything that passed was kept.
  bool complete();
  // What passed, in order (empty when not complete).
  const std::vector<AudioChunk>& chunks() const { return chunks_; }

 protected:
  AudioChunk transform(const AudioChunk& input) override;

 private:
  const std::uint64_t limit_;
  std::uint64_t bytes_ = 0;  // guarded by the stage lock, like the rest
  bool overflowed_ = false;
  std::vector<AudioChunk> chunks_;
};

}  // namespace cadenzo
