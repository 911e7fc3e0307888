#pragma once
// MPEG audio files (Layers I to III) read without an index: frames are found by their
// sync pattern and confirmed by a second matching frame; the average bitrate is
// estimated from at most 20 points of the file. Positions are byte offsets in the file.
// Each pull hands one whole frame to DecoderMP3 as a 2000-byte compressed chunk
// (zero-padded; `channels` holds the frame length).
#include <array>
#include <optional>

#include "audio/core/media_reader.h"
#include "audio/readers/frame_header.h"
#include "base/file_stream.h"

namespace cadenzo {

class FileReaderMP3 : public MediaReader {
 public:
  // Opens and recognises the file. A file of 0 bytes stays ok with an all-zero header
  // and delivers nothing.
  explicit FileReaderMP3(WStringView path);

  bool is_ok() override;
  bool at_end() override;
  int channels() override { return reference_.channels; }
  int bits_per_sample() override { return 16; }
  int sample_rate() override { return reference_.sample_rate; }
  int bitrate() override { return reference_.bitrate * 1000; }
  std::int64_t seconds_to_units(double seconds) override;
  double units_to_seconds(std::int64_t units) override;
  std::int64_t length() override;
  std::int64_t position() override;
  // Resumes at the next frame that matches the stream, so a seek into the middle of
  // a frame is harmless.
  void seek(std::int64_t units) override;
  bool pump_seconds(double seconds) override;
  bool pump_units(std::int64_t units) override;
  // One frame, whatever the maximum.
  AudioChunk pull(std::uint32_t max_frames) override;

  const FrameHeader& reference_header() const { return reference_; }

  static constexpr std::uint32_t chunk_size = 2000;

 private:
  static constexpr std::uint32_t window_size = 10000;

  bool open(WStringView path);
  bool confirm_stream();
  void estimate_bitrate();
  bool read_more();
  bool sync_search(FrameHeader& header);
  std::optional<FrameHeader> next_frame();
  bool end_reached() const;
  std::int64_t stream_position() const { return std::int64_t{cursor_} + file_position_ - fill_; }
  void seek_unlocked(std::int64_t offset);

  // All guarded by reader_lock_.
  FileStream file_;
  bool ok_ = true;
  std::uint32_t file_size_ = 0;
  FrameHeader reference_;
  std::uint32_t file_position_ = 0;  // offset of the next byte to read into the window
  std::array<std::uint8_t, window_size> window_{};
  std::uint32_t fill_ = 0;
  std::uint32_t cursor_ = 0;
};

}  // namespace cadenzo
