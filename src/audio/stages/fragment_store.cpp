/*
 * Stores 16-bit mono chunks pushed through `on_data` in one buffer allocated at construction, and
 * `replay` emits them again as slices of that buffer. `fill_` counts the bytes kept and
 * `replayed_` the bytes already emitted; `rewind` resets only `replayed_`. The first chunk that
 * cannot be kept clears `complete_` for good. `map_pages` optionally pre-faults the buffer.
 */
#include "audio/stages/fragment_store.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace cadenzo {

FragmentStore::FragmentStore(std::int64_t capacity_frames) {
  // Frames are clamped to [0, INT32_MAX/2] and then doubled into bytes, so the byte count always
  // fits the 32-bit fields.
  const std::int64_t bytes =
      std::clamp<std::int64_t>(capacity_frames, 0, std::numeric_limits<std::int32_t>::max() / 2) * 2;
  capacity_bytes_ = static_cast<std::uint32_t>(bytes);
  // Pages are only touched as they fill.
  if (capacity_bytes_ > 0) kept_ = SharedBuffer::allocate(capacity_bytes_);
}

void FragmentStore::on_data(const AudioChunk& chunk) {
  LockGuard guard(sink_lock());
  if (chunk.empty()) return;
  const bool mono16 = chunk.channels == 1 && chunk.bits_per_sample == 16;
  const bool same_rate = sample_rate_ == 0 || chunk.sample_rate == sample_rate_;
  // An odd trailing byte is dropped so `fill_` stays a whole number of samples.
  const std::uint32_t length = chunk.data.length() & ~1u;
  // Because `fill_` only grows by lengths that fit, `capacity_bytes_ - fill_` cannot underflow.
  // Once `complete_` is false every later chunk is refused too, so what is kept is always an
  // unbroken prefix of the sound.
  if (!complete_ || !mono16 || !same_rate || length > capacity_bytes_ - fill_) {
    complete_ = false;
    return;
  }
  sample_rate_ = chunk.sample_rate;
  std::memcpy(kept_.writable() + fill_, chunk.data.data(), length);
  fill_ += length;
}

void FragmentStore::map_pages() {
  LockGuard guard(sink_lock());
  if (capacity_bytes_ == 0) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto start = reinterpret_cast<std::uintptr_t>(kept_.writable());
  // The start is rounded up and the end rounded down to page boundaries, so only whole pages
  // inside the buffer are advised. A buffer smaller than a page gives end <= first, and nothing is
  // done.
  const std::uintptr_t first = (start + page - 1) / page * page;
  const std::uintptr_t end = (start + capacity_bytes_) / page * page;
  // Only a speed-up: a kernel without it faults the pages in one by one as before.
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
}

bool FragmentStore::complete() {
  LockGuard guard(sink_lock());
  return complete_;
}

std::int64_t FragmentStore::frames() {
  LockGuard guard(sink_lock());
  return fill_ / 2;
}

bool FragmentStore::replay(std::uint32_t max_frames) {
  AudioChunk slice;
  {
    LockGuard guard(sink_lock());
    if (replayed_ >= fill_) return false;
    // `max_frames` is widened before doubling so large requests cannot overflow. The length is
    // capped at the bytes not yet replayed.
    const std::uint32_t length = std::min<std::uint64_t>(std::uint64_t{max_frames} * 2, fill_ - replayed_);
    slice = AudioChunk{kept_.slice(replayed_, length), 1, 16, sample_rate_, 0};
    replayed_ += length;
  }
  // The slice is built under the lock, but it is emitted after the lock is released, so downstream
  // stages run without the store's lock held.
  emit(*this, slice);
  return true;
}

void FragmentStore::rewind() {
  LockGuard guard(sink_lock());
  replayed_ = 0;
}

}  // namespace cadenzo
