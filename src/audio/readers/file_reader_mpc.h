#pragma once
// Musepack files (stream versions 7 and 8) through libmpcdec's demuxer. Decodes inside
// the reader: one frame (at most 1152 samples per channel) at a time, handed out in
// pieces. Positions are samples (frames).
#include <memory>

#include "audio/core/media_reader.h"
#include "base/file_stream.h"

namespace cadenzo {

class FileReaderMPC : public MediaReader {
 public:
  explicit FileReaderMPC(WStringView path);
  ~FileReaderMPC() override;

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
  // Moves the decoder; up to one frame decoded before the seek is still delivered.
  void seek(std::int64_t units) override;
  bool pump_seconds(double seconds) override { return pump_units(seconds_to_units(seconds)); }
  bool pump_units(std::int64_t units) override;
  AudioChunk pull(std::uint32_t max_frames) override;

  void drop_pending() override;
  std::int64_t sample_count() override { return length(); }
  // The library decodes from before the sample and drops what precedes it.
  std::int64_t seek_sample(std::int64_t sample) override;

 private:
  struct Library;
  bool decode_frame();
  void report(const char* operation, int code);

  FileStream file_;
  std::unique_ptr<Library> library_;  // all below guarded by reader_lock_
  int channels_ = 0;
  int sample_rate_ = 0;
  int bitrate_ = 0;
  std::int64_t length_ = 0;
  std::int64_t position_ = 0;
  AudioChunk pending_;
};

}  // namespace cadenzo
