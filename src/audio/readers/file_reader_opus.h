#pragma once
// Ogg Opus files through opusfile. Decodes inside the reader to 48000 Hz stereo (the
// library mixes other layouts down); positions are sample frames at 48000 Hz, the
// encoder's pre-skip already taken off by the library, whose seek is exact.
#include <memory>

#include "audio/readers/sample_reader.h"
#include "base/file_stream.h"

namespace cadenzo {

class FileReaderOpus : public SampleReader {
 public:
  explicit FileReaderOpus(WStringView path);
  ~FileReaderOpus() override;

 protected:
  bool decode_more() override;
  bool seek_library(std::int64_t sample) override;

 private:
  struct Library;
  bool open();

  FileStream file_;
  std::unique_ptr<Library> library_;  // guarded by reader_lock_
};

}  // namespace cadenzo
