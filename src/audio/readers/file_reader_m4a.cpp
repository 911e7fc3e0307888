#include "audio/readers/file_reader_m4a.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "audio/ffmpeg/ffmpeg_module.h"
#include "base/log.h"

namespace cadenzo {

namespace {

std::uint32_t big_endian_32(const std::uint8_t* b) {
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

// What the boxes of an MP4 file say of its sound, read without FFmpeg.
struct Mp4Boxes {
  bool cut_short = false;    // a box runs past the end of the file, or its size is impossible
  bool has_movie = false;    // a moov box
  bool sound_track = false;  // a track whose handler is "soun"
  bool empty_sizes = false;  // a sound track's sample size table holds no samples
  bool known_codec = false;  // a sound track's first sample description is AAC's (mp4a) or ALAC's
};

// The boxes in [begin, end) of `file`, into the containers that lead to the sample
// tables. `sound` tells whether the enclosing track is a sound track (its hdlr comes
// before its minf).
void walk_boxes(FileStream& file, std::uint64_t begin, std::uint64_t end, int depth, bool& sound, Mp4Boxes& found) {
  std::uint64_t at = begin;
  while (at + 8 <= end && depth < 8 && !found.cut_short) {
    std::uint8_t head[16];
    if (!file.seek(at) || file.read(head, 8) != 8) {
      found.cut_short = true;
      return;
    }
    std::uint64_t size = big_endian_32(head);
    std::uint64_t header = 8;
    if (size == 1) {
      if (file.read(head + 8, 8) != 8) {
        found.cut_short = true;
        return;
      }
      size = (std::uint64_t{big_endian_32(head + 8)} << 32) | big_endian_32(head + 12);
      header = 16;
    } else if (size == 0) {
      size = end - at;  // to the end of the file
    }
    if (size < header || size > end - at) {
      found.cut_short = true;
      return;
    }
    const char* type = reinterpret_cast<const char*>(head + 4);
    const bool container = std::memcmp(type, "moov", 4) == 0 || std::memcmp(type, "trak", 4) == 0 ||
                           std::memcmp(type, "mdia", 4) == 0 || std::memcmp(type, "minf", 4) == 0 ||
                           std::memcmp(type, "stbl", 4) == 0;
    if (std::memcmp(type, "moov", 4) == 0) found.has_movie = true;
    if (std::memcmp(type, "trak", 4) == 0) {
      bool track_sound = false;
      walk_boxes(file, at + header, at + size, depth + 1, track_sound, found);
    } else if (container) {
      walk_boxes(file, at + header, at + size, depth + 1, sound, found);
    } else if (std::memcmp(type, "hdlr", 4) == 0) {
      std::uint8_t body[12];
      if (size - header >= 12 && file.read(body, 12) == 12 && std::memcmp(body + 8, "soun", 4) == 0) {
        sound = true;
        found.sound_track = true;
      }
    } else if (std::memcmp(type, "stsd", 4) == 0 && sound) {
      // Version and flags, the entry count, then the first entry's size and format.
      std::uint8_t body[16];
      if (size - header >= 16 && file.read(body, 16) == 16 &&
          (std::memcmp(body + 12, "mp4a", 4) == 0 || std::memcmp(body + 12, "alac", 4) == 0)) {
        found.known_codec = true;
      }
    } else if (std::memcmp(type, "stsz", 4) == 0 && sound) {
      // Version and flags, the size of every sample (0: each its own), the count.
      std::uint8_t body[12];
      if (size - header < 12 || file.read(body, 12) != 12 || big_endian_32(body + 8) == 0) found.empty_sizes = true;
    }
    at += size;
  }
}

}  // namespace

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
  // A file cut short, without its movie, or whose sound track holds no samples, is
  // damaged, whatever FFmpeg would make of it.
  Mp4Boxes boxes;
  bool sound = false;
  walk_boxes(file_, 0, file_.size(), 0, sound, boxes);
  if (boxes.cut_short || !boxes.has_movie || boxes.empty_sizes) {
    get_log() << "FileReaderM4A: damaged (cut short " << boxes.cut_short << ", movie " << boxes.has_movie
              << ", empty sample sizes " << boxes.empty_sizes << ")\n";
    damaged_ = true;
    return false;
  }
  if (!file_.seek(0)) return false;
  const ffmpeg::Module* module = ffmpeg::module();
  if (!module) return false;
  source_ = std::make_unique<FileByteSource>(file_);
  decoder_ = module->open_media(*source_, ffmpeg::MediaDecoder::Containers::mp4, nullptr);
  // An AAC or ALAC track FFmpeg cannot open is damaged; a movie with other sound is
  // left to the reader of every other kind.
  const bool aac = decoder_ && std::strcmp(decoder_->stream().codec, "aac") == 0;
  const bool alac = decoder_ && std::strcmp(decoder_->stream().codec, "alac") == 0;
  if (!aac && !alac) {
    damaged_ = !decoder_ && boxes.known_codec;
    decoder_.reset();
    return false;
  }
  const ffmpeg::MediaDecoder::Stream& stream = decoder_->stream();
  codec_name_ = alac ? u"ALAC" : u"AAC";
  describe(stream.channels, stream.sample_rate, stream.samples,
           static_cast<int>(std::clamp<std::int64_t>(stream.bitrate, 0, INT_MAX)));
  if (!is_ok()) {
    damaged_ = true;
    return false;
  }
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

bool FileReaderM4A::decode_more() { return decoder_ && deliver_from(ffmpeg::MediaDecoder::any_sample); }

bool FileReaderM4A::seek_library(std::int64_t sample) {
  if (!decoder_ || !decoder_->seek(sample)) return false;
  return deliver_from(sample) || sample == 0;
}

}  // namespace cadenzo
