#pragma once
// The RIFF WAVE readers' common part: the header parse and the answers that come
// straight from it. Each format says which extra fmt fields it reads and what it
// accepts; a file whose header does not match stays not ok.
#include <algorithm>

#include "audio/core/media_reader.h"
#include "audio/readers/wav_header.h"
#include "base/file_stream.h"

namespace cadenzo {

class FileReaderWAV : public MediaReader {
 public:
  bool is_ok() override;
  int channels() override { return header_.channels; }
  int sample_rate() override { return static_cast<int>(header_.sample_rate); }
  int bitrate() override {
    return static_cast<int>(std::min<std::uint64_t>(header_.bytes_per_second * 8ull, 0x7FFFFFFF));
  }

  const WavHeader& header() const { return header_; }

 protected:
  // Opens the file and parses the header; a subclass calls it from its constructor.
  void open(WStringView path);
  // Reads the format's fields that follow the common 16 bytes of "fmt "; `consumed`
  // counts the bytes read. False when the fields cannot be read.
  virtual bool read_format_fields(InputStream& file, std::uint32_t& consumed) = 0;
  virtual bool accepts() const = 0;
  virtual bool needs_fact() const { return false; }

  // The data bytes the file really holds from `data_offset` on, at most `declared`.
  std::uint32_t data_in_file(std::uint32_t declared);

  // Guarded by reader_lock_.
  FileStream file_;
  bool ok_ = false;
  WavHeader header_;

 private:
  bool parse();
};

}  // namespace cadenzo
