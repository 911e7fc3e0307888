/*
 * Keeps the chunks this stage passes on until their total size passes the limit, then drops them
 * all and keeps nothing more.
 */
#include "audio/stages/chunk_recorder.h"

namespace cadenzo {

bool ChunkRecorder::complete() {
  LockGuard guard(sink_lock());
  return !overflowed_;
}

AudioChunk ChunkRecorder::transform(const AudioChunk& input) {
  if (overflowed_ || input.empty()) return input;
  bytes_ += input.data.length();
  if (bytes_ > limit_) {
    overflowed_ = true;
    chunks_.clear();
    chunks_.shrink_to_fit();
  } else {
    chunks_.push_back(input);
  }
  return input;
}

}  // namespace cadenzo
