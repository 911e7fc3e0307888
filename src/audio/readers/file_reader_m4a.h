#pragma once
// MP4 audio files (.m4a, .m4r, .mp4) holding AAC or ALAC, decoded by FFmpeg's module
// (ffmpeg_module.h) to 16-bit PCM, mono or stereo (more channels are mixed down to
// two); positions are sample frames. The encoder's priming, which the file's edit list
// or iTunes' gapless tag (iTunSMPB) gives, is not part of the song. Only a file whose
// first box is "ftyp" is handed to the module, which is opened then and not before;
// without the module such a file does not open (and says so in the log).
#include <memory>

#include "audio/ffmpeg/ffmpeg_interface.h"
#include "audio/readers/file_byte_source.h"
#include "audio/readers/sample_reader.h"
#include "base/file_stream.h"

namespace cadenzo {

class FileReaderM4A : public SampleReader {
 public:
  explicit FileReaderM4A(WStringView path);
  ~FileReaderM4A() override;

  // "AAC" or "ALAC"; empty when the file did not open.
  const WString& codec_name() const { return codec_name_; }
  // The file starts as an MP4 file does, whether or not it opened.
  bool is_mp4() const { return is_mp4_; }

 protected:
  bool decode_more() override;
  bool seek_library(std::int64_t sample) override;

 private:
  bool open();
  // Delivers the next decoded frame's sound from `from` on; false at the end.
  bool deliver_from(std::int64_t from);

  FileStream file_;
  std::unique_ptr<FileByteSource> source_;
  std::unique_ptr<ffmpeg::MediaDecoder> decoder_;  // guarded by reader_lock_
  WString codec_name_;
  bool is_mp4_ = false;
};

}  // namespace cadenzo
