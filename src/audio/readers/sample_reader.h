#pragma once
// The common part of the readers that decode inside themselves and count positions in
// sample frames (FLAC, Opus, MP4): each says what its stream is and decodes a piece at
// a time through its library; this hands the pieces out as they are pulled, never past
// the stream's true end, and keeps the position. Positions and sample-exact positions
// are the same here: unit n is the song's sample frame n.
#include "audio/core/media_reader.h"

namespace cadenzo {

class SampleReader : public MediaReader {
 public:
  bool is_ok() override;
  bool at_end() override;
  int channels() override { return channels_; }
  int bits_per_sample() override { return 16; }
  int sample_rate() override { return sample_rate_; }
  int bitrate() override { return bitrate_; }
  std::int64_t seconds_to_units(double seconds) override;
  double units_to_seconds(std::int64_t units) override;
  std::int64_t length() override;
  std::int64_t position() override;
  void seek(std::int64_t units) override { seek_sample(units); }
  bool pump_seconds(double seconds) override { return pump_units(seconds_to_units(seconds)); }
  bool pump_units(std::int64_t units) override;
  // At most `max_frames` frames of one decoded piece.
  AudioChunk pull(std::uint32_t max_frames) override;
  void drop_pending() override;
  std::int64_t sample_count() override { return length(); }
  // Exact: the next frame delivered is `sample`.
  std::int64_t seek_sample(std::int64_t sample) override;

  static constexpr std::uint32_t max_pull_frames = 8192;

 protected:
  // For the subclass's constructor, once the library has opened the stream.
  void describe(int channels, int sample_rate, std::int64_t samples, int bitrate);
  // Both called with reader_lock_ held. The next piece, given to deliver(); false at
  // the end or after an error.
  virtual bool decode_more() = 0;
  // Moves the library so that the next sound it gives (to deliver(), which may come
  // during this call) starts at `sample`; false when it cannot.
  virtual bool seek_library(std::int64_t sample) = 0;
  // Interleaved 16-bit PCM of channels() channels, appended to what is pending.
  void deliver(SharedBuffer pcm);
  bool has_pending() const { return pending_.frames() > 0; }

 private:
  // Guarded by reader_lock_.
  bool ok_ = false;
  int channels_ = 0;
  int sample_rate_ = 0;
  int bitrate_ = 0;
  std::int64_t samples_ = 0;
  std::int64_t position_ = 0;  // of the next frame pulled
  AudioChunk pending_;
};

// Little-endian 16-bit from signed samples of `bits` bits (rounded from wider ones).
std::int16_t to_16_bits(std::int32_t sample, int bits);

}  // namespace cadenzo
