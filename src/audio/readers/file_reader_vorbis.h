#pragma once
// Ogg Vorbis files through libvorbisfile. Decodes inside the reader: pulls return
// 16-bit PCM of the current link. Positions are samples (frames). A file whose setup
// header libvorbis could not decode safely (vorbis_setup_check.h), or whose pages
// claim more samples than its bytes can hold, is refused as damaged before any packet
// is decoded.
// Not Tremor, the integer decoder: it exports libvorbis' own function names with other
// structures behind them, so it cannot share a process with libvorbisenc, which writes
// the Ogg ring tones.
#include <memory>
#include <vector>

#include "audio/core/media_reader.h"
#include "base/file_stream.h"

typedef struct OggVorbis_File OggVorbis_File;

namespace cadenzo {

class FileReaderVorbis : public MediaReader {
 public:
  explicit FileReaderVorbis(WStringView path);
  ~FileReaderVorbis() override;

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
  void seek(std::int64_t units) override;
  bool pump_seconds(double seconds) override { return pump_units(seconds_to_units(seconds)); }
  bool pump_units(std::int64_t units) override;
  // At most 8192 frames, usually one decoded packet.
  AudioChunk pull(std::uint32_t max_frames) override;
  // The library's own count and seek are exact to the sample.
  std::int64_t sample_count() override { return length(); }
  std::int64_t seek_sample(std::int64_t sample) override;
  // Through the links, each at its own rate.
  std::int64_t sample_at(double seconds) override;

  static constexpr std::uint32_t max_pull_frames = 8192;

 private:
  struct Library;
  void report(const char* operation, long code);
  // Every link's setup header passes the checks and its decoder can be set up.
  bool decodable(OggVorbis_File& vorbis);
  // No link claims more samples than its bytes could hold.
  bool length_possible(OggVorbis_File& vorbis);

  FileStream file_;
  std::unique_ptr<Library> library_;  // present while the stream is open; guarded by reader_lock_
  int channels_ = 0;
  int sample_rate_ = 0;
  // The links of a chained file, each with its own rate: samples and rate, in order.
  struct Link {
    std::int64_t samples = 0;
    int rate = 0;
  };
  std::vector<Link> links_;
  int bitrate_ = 0;
};

}  // namespace cadenzo
