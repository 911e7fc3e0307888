#pragma once
// FLAC files through libFLAC. Decodes inside the reader, one FLAC frame at a time;
// positions are sample frames, and the library's seek lands on the exact sample.
// Samples of any width come out as 16 bits; more than two channels are mixed to one.
// Only a file that starts with the FLAC marker (after an ID3v2 tag) is tried, so
// other files are refused at once.
#include <memory>

#include "audio/readers/sample_reader.h"
#include "base/file_stream.h"

namespace cadenzo {

class FileReaderFLAC : public SampleReader {
 public:
  explicit FileReaderFLAC(WStringView path);
  ~FileReaderFLAC() override;

 protected:
  bool decode_more() override;
  bool seek_library(std::int64_t sample) override;

 private:
  struct Library;
  bool open();
  std::int64_t count_samples();

  FileStream file_;
  std::unique_ptr<Library> library_;  // guarded by reader_lock_
};

}  // namespace cadenzo
