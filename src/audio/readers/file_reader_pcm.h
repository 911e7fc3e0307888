#pragma once
// RIFF WAVE files with plain PCM (format tag 1, or the extensible form with a PCM
// sub-format). Positions are bytes of the data chunk. 8- and 16-bit samples are
// delivered as they are; 24- and 32-bit samples are rounded to 16 bits on the way out,
// so every stage downstream sees the widths it knows.
#include "audio/readers/file_reader_wav.h"

namespace cadenzo {

class FileReaderPCM : public FileReaderWAV {
 public:
  explicit FileReaderPCM(WStringView path);

  bool at_end() override;
  // Of the delivered samples: 8 or 16.
  int bits_per_sample() override { return header_.bits_per_sample <= 8 ? 8 : 16; }
  // From the samples themselves; the header's byte-rate field may say anything.
  int bitrate() override;
  std::int64_t seconds_to_units(double seconds) override;
  double units_to_seconds(std::int64_t units) override;
  std::int64_t length() override;
  std::int64_t position() override;
  // Lands on the start of the sample frame, within the data.
  void seek(std::int64_t units) override;
  bool pump_seconds(double seconds) override;
  // At least one whole sample frame for any positive count.
  bool pump_units(std::int64_t units) override;
  // At most `max_frames` frames; an empty chunk at the end or after a read error.
  AudioChunk pull(std::uint32_t max_frames) override;
  std::int64_t sample_count() override;
  std::int64_t seek_sample(std::int64_t sample) override;

  static constexpr std::uint32_t frames_per_pump = 5000;

 protected:
  bool read_format_fields(InputStream& file, std::uint32_t& consumed) override;
  bool accepts() const override;

 private:
  std::int64_t length_unlocked();
  std::int64_t position_unlocked();
  std::uint32_t sample_bytes() const { return (header_.bits_per_sample + 7u) / 8u; }

  std::uint16_t sub_format_ = 0;  // the extensible form's sub-format tag
};

}  // namespace cadenzo
