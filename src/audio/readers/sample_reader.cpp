#include "audio/readers/sample_reader.h"

#include <algorithm>
#include <cstring>

namespace cadenzo {

std::int16_t to_16_bits(std::int32_t sample, int bits) {
  if (bits == 16) return static_cast<std::int16_t>(sample);
  // Narrower samples are scaled up: 100 at 8 bits becomes 100 * 256 = 25600.
  if (bits < 16) return static_cast<std::int16_t>(sample * (1 << (16 - bits)));
  const int shift = bits - 16;
  // Adds half a step before the flooring shift: at 24 bits, (8388607 + 128) >> 8 = 32768, clamped
  // to 32767.
  const std::int64_t rounded = (std::int64_t{sample} + (std::int64_t{1} << (shift - 1))) >> shift;
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(rounded, -32768, 32767));
}

void SampleReader::describe(int channels, int sample_rate, std::int64_t samples, int bitrate) {
  channels_ = channels;
  sample_rate_ = sample_rate;
  samples_ = std::max<std::int64_t>(samples, 0);
  bitrate_ = std::max(bitrate, 0);
  // No lock is taken because this runs from the subclass's constructor. A stream that fails these
  // checks is treated as empty by pull, seek_sample and at_end.
  ok_ = channels > 0 && sample_rate > 0 && sample_rate <= max_sample_rate;
}

bool SampleReader::is_ok() {
  LockGuard guard(reader_lock_);
  return ok_;
}

bool SampleReader::at_end() {
  LockGuard guard(reader_lock_);
  return !ok_ || position_ >= samples_;
}

std::int64_t SampleReader::seconds_to_units(double seconds) {
  // NaN and non-positive values give 0, and the cap keeps the product within 64 bits for any int
  // rate. For example, 2.5 s at 44100 Hz gives 110250.
  if (!(seconds > 0) || sample_rate_ <= 0) return 0;
  return static_cast<std::int64_t>(std::min(seconds, 1.0e9) * sample_rate_);
}

double SampleReader::units_to_seconds(std::int64_t units) {
  return sample_rate_ > 0 ? static_cast<double>(units) / sample_rate_ : 0;
}

std::int64_t SampleReader::length() {
  LockGuard guard(reader_lock_);
  return samples_;
}

std::int64_t SampleReader::position() {
  LockGuard guard(reader_lock_);
  return position_;
}

void SampleReader::drop_pending() {
  LockGuard guard(reader_lock_);
  pending_ = {};
}

std::int64_t SampleReader::seek_sample(std::int64_t sample) {
  LockGuard guard(reader_lock_);
  if (!ok_) return 0;
  const std::int64_t target = std::clamp<std::int64_t>(sample, 0, samples_);
  pending_ = {};
  // At the length no library call is needed, and pull will then deliver nothing.
  if (target >= samples_ || seek_library(target)) {
    position_ = target;
  } else {
    // The library could not move: nothing more is delivered.
    pending_ = {};
    position_ = samples_;
  }
  return position_;
}

void SampleReader::deliver(SharedBuffer pcm) {
  if (pcm.empty()) return;
  if (!pending_.empty()) {
    // Rare: more than one piece at once (a seek's and the next). Join them.
    SharedBuffer joined = SharedBuffer::allocate(pending_.data.length() + pcm.length());
    std::memcpy(joined.writable(), pending_.data.data(), pending_.data.length());
    std::memcpy(joined.writable() + pending_.data.length(), pcm.data(), pcm.length());
    pcm = std::move(joined);
  }
  pending_ = AudioChunk{std::move(pcm), channels_, 16, sample_rate_, 0};
}

AudioChunk SampleReader::pull(std::uint32_t max_frames) {
  LockGuard guard(reader_lock_);
  if (!ok_ || max_frames == 0) return {};
  while (pending_.frames() == 0) {
    if (position_ >= samples_ || !decode_more()) return {};
  }
  // With 1000 samples, position 990 and 1152 frames pending, 10 are delivered.
  const std::int64_t frames = std::min<std::int64_t>(
      {std::int64_t{std::min(max_frames, max_pull_frames)}, pending_.frames(), samples_ - position_});
  // The position has reached the length with decoded frames left over, so those frames are
  // dropped.
  if (frames <= 0) {
    pending_ = {};
    return {};
  }
  const std::uint32_t bytes = static_cast<std::uint32_t>(frames) * pending_.frame_bytes();
  AudioChunk result = pending_.with_data(pending_.data.slice(0, bytes));
  pending_.data = pending_.data.slice(bytes, pending_.data.length() - bytes);
  position_ += frames;
  return result;
}

bool SampleReader::pump_units(std::int64_t units) {
  if (!is_ok()) return false;
  while (units > 0) {
    // The cap makes the 32-bit cast exact. pull takes and releases the lock itself, so emit runs
    // without it.
    AudioChunk chunk = pull(static_cast<std::uint32_t>(std::min<std::int64_t>(units, max_pull_frames)));
    if (chunk.empty()) return false;
    emit(*this, chunk);
    units -= chunk.frames();
  }
  return true;
}

}  // namespace cadenzo
