/*
 * Adapts a FileStream to FFmpeg's ByteSource, so a demuxer reads, seeks and sizes the file through
 * it. The stream is held by reference and must outlive the source.
 */
#pragma once
// A file as FFmpeg's demuxers read it, through the module's ByteSource.
#include "audio/ffmpeg/ffmpeg_interface.h"
#include "base/file_stream.h"

namespace cadenzo {

class FileByteSource final : public ffmpeg::ByteSource {
 public:
  explicit FileByteSource(FileStream& file) : file_(file) {}
  int read(std::uint8_t* bytes, int size) override {
    // A zero or negative request reads nothing, instead of turning into a huge unsigned count.
    return size <= 0 ? 0 : static_cast<int>(file_.read(bytes, static_cast<std::uint32_t>(size)));
  }
  bool seek(std::int64_t position) override {
    // Negative positions are refused rather than cast.
    return position >= 0 && file_.seek(static_cast<std::uint64_t>(position));
  }
  std::int64_t position() override { return static_cast<std::int64_t>(file_.tell()); }
  std::int64_t size() override { return static_cast<std::int64_t>(file_.size()); }

 private:
  FileStream& file_;
};

}  // namespace cadenzo
