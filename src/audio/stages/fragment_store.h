#pragma once
// Keeps the 16-bit mono sound pushed into it, up to a capacity fixed at construction,
// and plays it out again downstream in slices that share its memory. A second pass over
// a short fragment then needs no second decode. Chunks of any other format, and sound
// beyond the capacity, are not kept (and make the store incomplete).
// One thread at a time.
#include <cstdint>

#include "audio/core/audio_stage.h"

namespace cadenzo {

class FragmentStore : public AudioFilter {
 public:
  explicit FragmentStore(std::int64_t capacity_frames);

  void on_data(const AudioChunk& chunk) override;
  AudioChunk pull(std::uint32_t) override { return {}; }

  // Maps all of the store's memory at once, on the calling thread. Where page faults are
  // dear (virtual machines) that costs far less than a fault per page while it fills.
  void map_pages();
  // Everything pushed so far is kept.
  bool complete();
  std::int64_t frames();
  // Emits the next `max_frames` kept frames downstream; false when none are left.
  bool replay(std::uint32_t max_frames);
  // Starts the replay again from the first frame.
  void rewind();

 protected:
  AudioChunk transform(const AudioChunk&) override { return {}; }

 private:
  // Guarded by the stage lock.
  SharedBuffer kept_;
  std::uint32_t capacity_bytes_ = 0;
  std::uint32_t fill_ = 0;
  std::uint32_t replayed_ = 0;
  std::int32_t sample_rate_ = 0;
  bool complete_ = true;
};

}  // namespace cadenzo
