#pragma once
// MPEG audio files (Layers I to III). Positions are byte offsets in the file. Frames are
// found by their sync pattern and the first is confirmed by a second matching frame;
// the audio starts after an ID3v2 tag and after an encoder's Xing/Info or VBRI frame,
// whose frame count gives the true duration. Times map to positions through the
// stream's average bitrate, or, where frames differ in size (VBR), through an index
// of every frame made by one pass over the headers when the file is opened.
// Times and samples are on the song's own time line: where the Xing/Info frame carries
// the encoder's delay and padding (LAME's tag), the decoded frames begin with the
// delay plus the decoder's own 529 samples, and end with padding, that are not the song.
// Each pull hands one whole frame to DecoderMP3 as a 2000-byte compressed chunk
// (zero-padded; `extra` is mp3_preroll_frame for a frame to decode only); read_frame
// gives the same frame with its length. A seek starts a few frames early, so that the
// first frame delivered decodes with the bit reservoir and overlap it needs.
#include <array>
#include <optional>
#include <vector>

#include "audio/core/compressed_frame.h"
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
  // The stream's average, so that seconds and bytes convert right on average.
  int bitrate() override { return bitrate_; }
  std::int64_t seconds_to_units(double seconds) override;
  double units_to_seconds(std::int64_t units) override;
  std::int64_t length() override;
  // While frames before a seek's position are being decoded only, that position.
  std::int64_t position() override;
  // Resumes at the next frame that matches the stream, so a seek into the middle of
  // a frame is harmless; the frames before it are delivered as preroll.
  void seek(std::int64_t units) override;
  bool pump_seconds(double seconds) override;
  bool pump_units(std::int64_t units) override;
  // One frame, whatever the maximum.
  AudioChunk pull(std::uint32_t max_frames) override;
  // The next frame; an empty one at the end of the stream.
  CompressedFrame read_frame();
  // A frame as the chunk DecoderMP3 takes.
  static AudioChunk chunk_of(CompressedFrame frame);
  std::int64_t sample_count() override;
  // To the frame that holds the sample, with the frames before it as preroll.
  std::int64_t seek_sample(std::int64_t sample) override;

  const FrameHeader& reference_header() const { return reference_; }
  // True when times map through the frame index.
  bool indexed() const { return !frame_offsets_.empty(); }

  static constexpr std::uint32_t chunk_size = 2000;
  // The most a Layer III frame's data may reach back into earlier frames.
  static constexpr std::uint32_t max_reservoir = 511;
  // What a Layer III decoder's synthesis puts before the first sample it was given.
  static constexpr std::int64_t decoder_delay = 529;
  // Past the tags, this many bytes without a stream in them are not an MPEG file.
  static constexpr std::uint32_t search_limit = 1 << 20;

 private:
  static constexpr std::uint32_t window_size = 10000;

  bool open(WStringView path);
  void find_audio_range();
  bool confirm_stream();
  void read_vbr_header();
  void estimate_bitrate();
  bool read_more();
  bool sync_search(FrameHeader& header);
  std::optional<FrameHeader> next_frame();
  bool confirmed_by_next(const FrameHeader& header);
  bool end_reached() const;
  std::int64_t stream_position() const { return std::int64_t{cursor_} + file_position_ - fill_; }
  void reposition(std::int64_t offset);
  // Positions for delivery from `deliver_from`, starting early enough before it.
  void seek_unlocked(std::int64_t deliver_from);
  double frame_seconds() const;
  // Samples decoded before the song's first one; 0 without the encoder's tag.
  std::int64_t lead_in() const { return gapless_ ? encoder_delay_ + decoder_delay : 0; }
  std::int64_t sample_count_unlocked() const;
  // Where frame `frame` starts: exact with the index, from the average frame size
  // otherwise (within a byte or two for a constant bitrate).
  double frame_offset(std::int64_t frame) const;
  // The frame a byte lies in, and how far into it (0..1).
  double frame_at(std::int64_t offset) const;

  // All guarded by reader_lock_.
  FileStream file_;
  bool ok_ = true;
  std::uint32_t file_size_ = 0;
  std::uint32_t audio_start_ = 0;  // the first audio frame
  std::uint32_t audio_end_ = 0;    // before an ID3v1 tag
  FrameHeader reference_;
  int bitrate_ = 0;                           // bits per second
  std::vector<std::uint32_t> frame_offsets_;  // VBR only
  std::int64_t frame_count_ = 0;              // audio frames, as the header or the bytes tell
  double frame_bytes_ = 0;                    // the average frame's size
  bool gapless_ = false;
  std::int64_t encoder_delay_ = 0;
  std::int64_t encoder_padding_ = 0;
  std::uint32_t deliver_from_ = 0;   // frames before this are preroll
  bool resyncing_ = false;           // after a seek between frames: confirm the first
  std::uint32_t file_position_ = 0;  // offset of the next byte to read into the window
  std::array<std::uint8_t, window_size> window_{};
  std::uint32_t fill_ = 0;
  std::uint32_t cursor_ = 0;
};

}  // namespace cadenzo
