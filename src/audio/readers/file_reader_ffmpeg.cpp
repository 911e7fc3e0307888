/*
 * Opens a file as a byte source for the FFmpeg module's media decoder and hands each decoded block
 * of interleaved 16-bit samples to the base reader's deliver. The constructor and destructor hold
 * reader_lock_ while the decoder is made or dropped. open runs once from the constructor,
 * describes the stream to the base reader and delivers the first block from sample 0; decode_more
 * and seek_library then pull further blocks.
 */
#include "audio/readers/file_reader_ffmpeg.h"

#include <algorithm>
#include <climits>

#include "audio/ffmpeg/ffmpeg_module.h"
#include "base/log.h"
#include "platform/system/utf.h"

namespace cadenzo {

FileReaderFFmpeg::FileReaderFFmpeg(WStringView path) {
  LockGuard guard(reader_lock_);
  // A file that cannot be opened, or that the module refuses, is left with no decoder and an empty
  // codec name, so decode_more and seek_library return false from then on.
  if (!file_.open(path, FileStream::read_mode) || !open()) {
    decoder_.reset();
    codec_name_.clear();
  }
}

FileReaderFFmpeg::~FileReaderFFmpeg() {
  LockGuard guard(reader_lock_);
  decoder_.reset();
}

bool FileReaderFFmpeg::open() {
  if (file_.size() == 0) return false;
  const ffmpeg::Module* module = ffmpeg::module();
  if (!module) return false;
  source_ = std::make_unique<FileByteSource>(file_);
  auto refusal = ffmpeg::MediaDecoder::Refusal::none;
  decoder_ = module->open_media(*source_, ffmpeg::MediaDecoder::Containers::any, &refusal);
  if (!decoder_) {
    get_log() << "FileReaderFFmpeg: refused (" << static_cast<int>(refusal) << ")\n";
    // Only these two refusals set a flag; any other refusal leaves both damaged_ and no_sound_
    // false.
    damaged_ = refusal == ffmpeg::MediaDecoder::Refusal::damaged;
    no_sound_ = refusal == ffmpeg::MediaDecoder::Refusal::no_sound;
    return false;
  }
  const ffmpeg::MediaDecoder::Stream& stream = decoder_->stream();
  codec_name_ = platform::utf8_to_utf16(stream.description);
  get_log() << "FileReaderFFmpeg: " << stream.codec << ", " << stream.sample_rate << " Hz, " << stream.channels
            << " channels, " << stream.samples << " samples\n";
  describe(stream.channels, stream.sample_rate, stream.samples,
           static_cast<int>(std::clamp<std::int64_t>(stream.bitrate, 0, INT_MAX)));
  if (!is_ok()) {
    damaged_ = true;
    return false;
  }
  deliver_from(0);
  return true;
}

bool FileReaderFFmpeg::deliver_from(std::int64_t from) {
  const std::int16_t* pcm = nullptr;
  int frames = 0;
  if (!decoder_->decode(from, &pcm, &frames) || frames <= 0) return false;
  // Frames times 2 bytes per sample times the channel count, e.g. 1152 stereo frames give 4608
  // bytes.
  const auto bytes = static_cast<std::uint32_t>(frames) * 2 * static_cast<std::uint32_t>(channels());
  deliver(SharedBuffer::copy_of(reinterpret_cast<const std::uint8_t*>(pcm), bytes));
  return true;
}

bool FileReaderFFmpeg::decode_more() { return decoder_ && deliver_from(ffmpeg::MediaDecoder::any_sample); }

bool FileReaderFFmpeg::seek_library(std::int64_t sample) {
  if (!decoder_ || !decoder_->seek(sample)) return false;
  // A seek to sample 0 counts as done even when nothing decodes there.
  return deliver_from(sample) || sample == 0;
}

}  // namespace cadenzo
