#include "audio/readers/file_reader_opus.h"

#include <opus/opusfile.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "base/log.h"

namespace cadenzo {

struct FileReaderOpus::Library {
  OggOpusFile* file = nullptr;
  ~Library() {
    if (file) op_free(file);
  }
};

namespace {

constexpr int opus_rate = 48000;
// The longest packet opusfile decodes at once: 120 ms at 48 kHz.
constexpr int piece_frames = 5760;

int read_callback(void* stream, unsigned char* buffer, int size) {
  if (size <= 0) return 0;
  return static_cast<int>(static_cast<FileStream*>(stream)->read(buffer, static_cast<std::uint32_t>(size)));
}

int seek_callback(void* stream, opus_int64 offset, int whence) {
  auto* file = static_cast<FileStream*>(stream);
  opus_int64 target = offset;
  if (whence == SEEK_CUR) target += static_cast<opus_int64>(file->tell());
  if (whence == SEEK_END) target += static_cast<opus_int64>(file->size());
  return target >= 0 && file->seek(static_cast<std::uint64_t>(target)) ? 0 : -1;
}

opus_int64 tell_callback(void* stream) { return static_cast<opus_int64>(static_cast<FileStream*>(stream)->tell()); }

// The first page holds the identification header alone: "OggS", then "OpusHead".
bool starts_as_opus(FileStream& file) {
  std::uint8_t head[27 + 255 + 8];
  const std::uint32_t got = file.seek(0) ? file.read(head, sizeof head) : 0;
  return got >= 27 && got >= 27u + head[26] + 8 && std::memcmp(head + 27 + head[26], "OpusHead", 8) == 0;
}

}  // namespace

FileReaderOpus::FileReaderOpus(WStringView path) {
  LockGuard guard(reader_lock_);
  if (!file_.open(path, FileStream::read_mode) || !open()) library_.reset();
}

FileReaderOpus::~FileReaderOpus() {
  LockGuard guard(reader_lock_);
  library_.reset();
}

bool FileReaderOpus::open() {
  // Only an Ogg stream is handed to the library.
  char capture[4];
  if (file_.read(capture, 4) != 4 || std::memcmp(capture, "OggS", 4) != 0 || !file_.seek(0)) return false;
  const OpusFileCallbacks callbacks{read_callback, seek_callback, tell_callback, nullptr};
  int error = 0;
  library_ = std::make_unique<Library>();
  library_->file = op_open_callbacks(&file_, &callbacks, nullptr, 0, &error);
  // An Ogg stream whose first packet is an Opus head, refused all the same, is damaged.
  if (!library_->file) {
    damaged_ = error != OP_ENOTFORMAT && starts_as_opus(file_);
    return false;
  }
  const opus_int64 samples = op_pcm_total(library_->file, -1);
  // A packet takes at least a byte of its page and lasts at most 120 ms: the last
  // page may claim no more than that.
  if (samples <= 0) return false;
  if (const std::int64_t most = static_cast<std::int64_t>(file_.size()) * piece_frames; samples > most) {
    get_log() << "FileReaderOpus: the stream claims " << static_cast<std::int64_t>(samples) << " samples in "
              << file_.size() << " bytes\n";
    damaged_ = true;
    return false;
  }
  const opus_int32 bitrate = op_bitrate(library_->file, -1);
  describe(2, opus_rate, samples, bitrate > 0 ? bitrate : 0);
  return is_ok();
}

bool FileReaderOpus::decode_more() {
  if (!library_) return false;
  SharedBuffer pcm = SharedBuffer::allocate(piece_frames * 2 * 2);
  auto* samples = reinterpret_cast<opus_int16*>(pcm.writable());
  // A hole in the data (OP_HOLE) is passed over; other errors end the stream.
  for (int attempt = 0; attempt < 64; ++attempt) {
    const int frames = op_read_stereo(library_->file, samples, piece_frames * 2);
    if (frames == OP_HOLE) continue;
    if (frames < 0) get_log() << "FileReaderOpus::decode error=" << frames << "\n";
    if (frames <= 0) return false;
    deliver(pcm.slice(0, static_cast<std::uint32_t>(frames) * 4));
    return true;
  }
  return false;
}

bool FileReaderOpus::seek_library(std::int64_t sample) {
  if (!library_) return false;
  if (const int result = op_pcm_seek(library_->file, sample); result != 0) {
    get_log() << "FileReaderOpus::seek error=" << result << "\n";
    return false;
  }
  return true;
}

}  // namespace cadenzo
