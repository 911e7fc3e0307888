#pragma once
// Every other sound FFmpeg reads (WebM, Matroska, MP4 and MOV video, WMA, AIFF, CAF,
// APE, WavPack, TTA, AC-3, AMR, raw AAC...), tried after the program's own readers have
// declined the file: the default audio stream (else the first), decoded by FFmpeg's
// module to 16-bit PCM, mono or stereo (more channels are mixed down to two), at the
// stream's own rate; positions are sample frames on the song's own time line, the
// codec's priming skipped as the container gives it. Without the module nothing opens
// (and the log says why).
#include <memory>

#include "audio/ffmpeg/ffmpeg_interface.h"
#include "audio/readers/file_byte_source.h"
#include "audio/readers/sample_reader.h"
#include "base/file_stream.h"

namespace cadenzo {

class FileReaderFFmpeg : public SampleReader {
 public:
  explicit FileReaderFFmpeg(WStringView path);
  ~FileReaderFFmpeg() override;

  // FFmpeg's name of the codec for people ("Opus (Opus Interactive Audio Codec)");
  // empty when the file did not open.
  const WString& codec_name() const { return codec_name_; }
  // A container FFmpeg knows, without an audio stream (a video without sound).
  bool holds_no_sound() const { return no_sound_; }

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
  bool no_sound_ = false;
};

}  // namespace cadenzo
