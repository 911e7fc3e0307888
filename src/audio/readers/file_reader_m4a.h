#pragma once
// MP4 audio files (.m4a, .m4r, .mp4) holding AAC or ALAC, through FFmpeg's demuxer and
// decoders. Decodes inside the reader to 16-bit PCM, mono or stereo (more channels are
// mixed down to two); positions are sample frames. The encoder's priming, which the
// file's edit list or iTunes' gapless tag (iTunSMPB) gives, is not part of the song;
// seeks decode from two AAC frames early and drop what lies before the sample asked for.
// Only a file whose first box is "ftyp" is handed to the demuxer.
#include <memory>

#include "audio/readers/sample_reader.h"
#include "base/file_stream.h"

namespace cadenzo {

class FileReaderM4A : public SampleReader {
 public:
  explicit FileReaderM4A(WStringView path);
  ~FileReaderM4A() override;

  // "AAC" or "ALAC"; empty when the file did not open.
  const WString& codec_name() const { return codec_name_; }

 protected:
  bool decode_more() override;
  bool seek_library(std::int64_t sample) override;

 private:
  struct Library;
  bool open();
  // The next decoded frame's sound from `from` on (a sample index; earlier frames and
  // samples are dropped); false at the end or after an error.
  bool decode_frame(std::int64_t from);

  FileStream file_;
  std::unique_ptr<Library> library_;  // guarded by reader_lock_
  WString codec_name_;
};

}  // namespace cadenzo
