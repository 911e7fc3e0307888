#include "audio/readers/file_reader_m4a.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "audio/ffmpeg/ffmpeg_module.h"

namespace cadenzo {

// The file as the module's demuxer reads it.
class FileReaderM4A::Source final : public ffmpeg::ByteSource {
 public:
  explicit Source(FileStream& file) : file_(file) {}
  int read(std::uint8_t* bytes, int size) override {
    return size <= 0 ? 0 : static_cast<int>(file_.read(bytes, static_cast<std::uint32_t>(size)));
  }
  bool seek(std::int64_t position) override {
    return position >= 0 && file_.seek(static_cast<std::uint64_t>(position));
  }
  std::int64_t position() override { return static_cast<std::int64_t>(file_.tell()); }
  std::int64_t size() override { return static_cast<std::int64_t>(file_.size()); }

 private:
  FileStream& file_;
};

FileReaderM4A::FileReaderM4A(WStringView path) {
  LockGuard guard(reader_lock_);
  if (!file_.open(path, FileStream::read_mode) || !open()) {
    decoder_.reset();
    codec_name_.clear();
  }
}

FileReaderM4A::~FileReaderM4A() {
  LockGuard guard(reader_lock_);
  decoder_.reset();
}

bool FileReaderM4A::open() {
  std::uint8_t head[8];
  if (file_.read(head, 8) != 8 || std::memcmp(head + 4, "ftyp", 4) != 0 || !file_.seek(0)) return false;
  is_mp4_ = true;
  const ffmpeg::Module* module = ffmpeg::module();
  if (!module) return false;
  source_ = std::make_unique<Source>(file_);
  decoder_ = module->open_mp4(*source_);
  if (!decoder_) return false;
  const ffmpeg::Mp4Decoder::Stream& stream = decoder_->stream();
  codec_name_ = stream.codec == ffmpeg::Mp4Decoder::Codec::alac ? u"ALAC" : u"AAC";
  describe(stream.channels, stream.sample_rate, stream.samples,
           static_cast<int>(std::clamp<std::int64_t>(stream.bitrate, 0, INT_MAX)));
  if (!is_ok()) return false;
  deliver_from(0);
  return true;
}

bool FileReaderM4A::deliver_from(std::int64_t from) {
  const std::int16_t* pcm = nullptr;
  int frames = 0;
  if (!decoder_->decode(from, &pcm, &frames) || frames <= 0) return false;
  const auto bytes = static_cast<std::uint32_t>(frames) * 2 * static_cast<std::uint32_t>(channels());
  deliver(SharedBuffer::copy_of(reinterpret_cast<const std::uint8_t*>(pcm), bytes));
  return true;
}

bool FileReaderM4A::decode_more() { return decoder_ && deliver_from(ffmpeg::Mp4Decoder::any_sample); }

bool FileReaderM4A::seek_library(std::int64_t sample) {
  if (!decoder_ || !decoder_->seek(sample)) return false;
  return deliver_from(sample) || sample == 0;
}

}  // namespace cadenzo
