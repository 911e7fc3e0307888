/*
 * Drops the first `skip_` frames of a stream and passes on the next `count_`, whether it is pushed
 * (`on_data` emits) or pulled (`pull` fetches from upstream). Both modes go through `transform`,
 * which counts `skip_` down and `delivered_` up and returns a slice that shares the input's
 * memory.
 */
#include "audio/stages/sample_window.h"

#include <algorithm>

namespace cadenzo {

SampleWindow::SampleWindow(std::int64_t skip, std::int64_t count)
    : skip_(std::max<std::int64_t>(skip, 0)), count_(std::max<std::int64_t>(count, 0)) {}

bool SampleWindow::complete() {
  LockGuard guard(sink_lock());
  return delivered_ >= count_;
}

std::int64_t SampleWindow::delivered() {
  LockGuard guard(sink_lock());
  return delivered_;
}

void SampleWindow::on_data(const AudioChunk& chunk) {
  LockGuard guard(sink_lock());
  if (AudioChunk out = transform(chunk); !out.empty()) emit(*this, out);
}

AudioChunk SampleWindow::pull(std::uint32_t max_frames) {
  LockGuard guard(sink_lock());
  // Loops because a chunk lying wholly within the skipped part gives an empty result. It stops at
  // the first empty chunk from upstream.
  while (delivered_ < count_) {
    const AudioChunk input = fetch(*this, max_frames);
    if (input.empty()) return {};
    if (AudioChunk out = transform(input); !out.empty()) return out;
  }
  return {};
}

AudioChunk SampleWindow::transform(const AudioChunk& input) {
  const std::uint32_t frame_bytes = input.frame_bytes();
  const std::int64_t frames = input.frames();
  if (frame_bytes == 0 || frames == 0) return {};
  // Example: skip 100, a chunk of 256 frames, count 50 with nothing delivered yet. Then dropped is
  // 100, taken is min(156, 50) = 50, and the slice starts at 100 frames' bytes.
  const std::int64_t dropped = std::min(skip_, frames);
  skip_ -= dropped;
  const std::int64_t taken = std::min(frames - dropped, count_ - delivered_);
  if (taken <= 0) return {};
  delivered_ += taken;
  return input.with_data(input.data.slice(static_cast<std::uint32_t>(dropped * frame_bytes),
                                          static_cast<std::uint32_t>(taken * frame_bytes)));
}

}  // namespace cadenzo
