/*
 * Drives libFLAC's stream decoder over the reader's own FileStream through static callbacks, which
 * reach the reader through the Library pointer passed as client data. open checks the marker,
 * reads the metadata up to STREAMINFO, checks it and describes the stream to the base reader.
 * After that, decode_more processes single frames until the write callback has delivered 16-bit
 * PCM. A stream that does not state its length is decoded once in counting mode and then rewound
 * to its first frame. The constructor and destructor hold reader_lock_ while library_ is made or
 * dropped.
 */
#include "audio/readers/file_reader_flac.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "audio/core/pcm16.h"
#include "audio/readers/mp3_stream_headers.h"
#include "base/log.h"

namespace cadenzo {

// State shared by the reader and libFLAC's callbacks; the decoder is deleted together with it.
struct FileReaderFLAC::Library {
  FLAC__StreamDecoder* decoder = nullptr;
  FileReaderFLAC* owner = nullptr;
  FLAC__StreamMetadata_StreamInfo info{};
  bool has_info = false;
  bool counting = false;  // frames are counted, not delivered
  std::int64_t counted = 0;
  // Set by open to 1 or 2; when it differs from the stream's channel count, write mixes every
  // sample frame down to one channel.
  int channels_out = 0;

  ~Library() {
    if (decoder) FLAC__stream_decoder_delete(decoder);
  }

  static FileStream& file(void* client) { return static_cast<Library*>(client)->owner->file_; }

  static FLAC__StreamDecoderReadStatus read(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes,
                                            void* client) {
    // The request is capped at UINT32_MAX so that the 32-bit cast cannot wrap; a read that returns
    // zero bytes is reported to libFLAC as the end of the stream.
    const auto wanted = static_cast<std::uint32_t>(std::min<size_t>(*bytes, UINT32_MAX));
    *bytes = file(client).read(buffer, wanted);
    return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
  }
  static FLAC__StreamDecoderSeekStatus seek(const FLAC__StreamDecoder*, FLAC__uint64 offset, void* client) {
    return file(client).seek(offset) ? FLAC__STREAM_DECODER_SEEK_STATUS_OK : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
  }
  static FLAC__StreamDecoderTellStatus tell(const FLAC__StreamDecoder*, FLAC__uint64* offset, void* client) {
    *offset = file(client).tell();
    return FLAC__STREAM_DECODER_TELL_STATUS_OK;
  }
  static FLAC__StreamDecoderLengthStatus length(const FLAC__StreamDecoder*, FLAC__uint64* size, void* client) {
    *size = file(client).size();
    return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
  }
  // The end is reached once the read position is at or past the file's size.
  static FLAC__bool eof(const FLAC__StreamDecoder*, void* client) { return file(client).tell() >= file(client).size(); }

  static FLAC__StreamDecoderWriteStatus write(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                              const FLAC__int32* const buffer[], void* client) {
    auto& self = *static_cast<Library*>(client);
    const std::uint32_t count = frame->header.blocksize;
    const int channels = static_cast<int>(frame->header.channels);
    const int bits = static_cast<int>(frame->header.bits_per_sample);
    // In counting mode only the block size is added up; nothing is converted, allocated or
    // delivered.
    if (self.counting) {
      self.counted += count;
      return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    // A frame that disagrees with the stream's description is not delivered.
    if (channels != static_cast<int>(self.info.channels) || bits < 4 || bits > 32 ||
        frame->header.sample_rate != self.info.sample_rate) {
      return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
    }
    const int out = self.channels_out;
    // Two bytes per output sample, e.g. a 4096-sample stereo frame gives 16384 bytes.
    SharedBuffer pcm = SharedBuffer::allocate(count * static_cast<std::uint32_t>(out) * 2);
    std::uint8_t* at = pcm.writable();
    for (std::uint32_t i = 0; i < count; ++i) {
      if (out == channels) {
        for (int c = 0; c < channels; ++c, at += 2) store_pcm16(at, to_16_bits(buffer[c][i], bits));
      } else {
        std::int64_t sum = 0;
        for (int c = 0; c < channels; ++c) sum += to_16_bits(buffer[c][i], bits);
        store_pcm16(at, static_cast<std::int32_t>(sum / channels));
        at += 2;
      }
    }
    self.owner->deliver(std::move(pcm));
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
  }

  static void metadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* block, void* client) {
    auto& self = *static_cast<Library*>(client);
    if (block->type == FLAC__METADATA_TYPE_STREAMINFO) {
      // open checks has_info after the metadata has been processed, and fails without it.
      self.info = block->data.stream_info;
      self.has_info = true;
    }
  }

  // Errors are only logged; the decoder goes on, and a frame it drops never reaches write.
  static void error(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus status, void*) {
    get_log() << "FileReaderFLAC::decode error=" << FLAC__StreamDecoderErrorStatusString[status] << "\n";
  }
};

FileReaderFLAC::FileReaderFLAC(WStringView path) {
  LockGuard guard(reader_lock_);
  if (!file_.open(path, FileStream::read_mode) || !open()) library_.reset();
}

FileReaderFLAC::~FileReaderFLAC() {
  LockGuard guard(reader_lock_);
  library_.reset();
}

bool FileReaderFLAC::open() {
  // The marker, behind an ID3v2 tag where there is one.
  std::uint8_t head[10];
  // Ten bytes are enough to measure an ID3v2 tag; the marker is then read at the offset
  // id3v2_tag_size returns.
  if (file_.read(head, sizeof head) != sizeof head) return false;
  const std::uint64_t tag = id3v2_tag_size(head, sizeof head);
  std::uint8_t marker[4];
  // The file is rewound to 0 so that libFLAC's read callback starts at the file's beginning.
  if (!file_.seek(tag) || file_.read(marker, 4) != 4 || std::memcmp(marker, "fLaC", 4) != 0 || !file_.seek(0))
    return false;

  // From here on the file is a FLAC: a refusal is a damaged one.
  damaged_ = true;
  library_ = std::make_unique<Library>();
  library_->owner = this;
  library_->decoder = FLAC__stream_decoder_new();
  if (!library_->decoder) return false;
  // The MD5 signature is not checked.
  FLAC__stream_decoder_set_md5_checking(library_->decoder, false);
  if (FLAC__stream_decoder_init_stream(library_->decoder, Library::read, Library::seek, Library::tell, Library::length,
                                       Library::eof, Library::write, Library::metadata, Library::error,
                                       library_.get()) != FLAC__STREAM_DECODER_INIT_STATUS_OK ||
      !FLAC__stream_decoder_process_until_end_of_metadata(library_->decoder) || !library_->has_info) {
    return false;
  }
  const auto& info = library_->info;
  // The stream must have at least one channel, at least 4 bits per sample, and a rate between 1
  // and max_sample_rate.
  if (info.channels < 1 || info.bits_per_sample < 4 || info.sample_rate == 0 || info.sample_rate > max_sample_rate) {
    return false;
  }
  // More than two channels are mixed to mono, e.g. a 6-channel stream gives 1.
  library_->channels_out = info.channels <= 2 ? static_cast<int>(info.channels) : 1;
  std::int64_t samples = static_cast<std::int64_t>(info.total_samples);
  // The length STREAMINFO claims must fit in the file: a frame holds at most 65535
  // samples and takes at least 10 bytes (a 6-byte header, a one-byte subframe of a
  // constant and its value, the 2-byte CRC).
  if (const std::int64_t most = static_cast<std::int64_t>(file_.size()) / 10 * 65535 + 65535; samples > most) {
    get_log() << "FileReaderFLAC: STREAMINFO claims " << samples << " samples in " << file_.size() << " bytes\n";
    return false;
  }
  // A stream that does not say its length is counted once, frame by frame.
  if (samples == 0 && (samples = count_samples()) <= 0) return false;
  const double seconds = static_cast<double>(samples) / info.sample_rate;
  // The average bitrate is the file's bits over its duration, e.g. 10,000,000 bytes over 60 s give
  // 1,333,333 bits/s; the result is capped at 2e9 so that it fits an int.
  const double bits = static_cast<double>(file_.size()) * 8 / seconds;
  describe(library_->channels_out, static_cast<int>(info.sample_rate), samples,
           static_cast<int>(std::min(bits, 2.0e9)));
  // damaged_ follows whatever the base reader concluded from describe.
  damaged_ = !is_ok();
  return is_ok();
}

std::int64_t FileReaderFLAC::count_samples() {
  // counting makes the write callback only add up block sizes until the end of the stream.
  library_->counting = true;
  library_->counted = 0;
  const bool read = FLAC__stream_decoder_process_until_end_of_stream(library_->decoder);
  // The flag is cleared before the result is checked, so that later frames are delivered even when
  // the counting pass failed.
  library_->counting = false;
  // The decoder is reset, the file rewound and the metadata read again, so the next decode_more
  // starts at the first audio frame.
  if (!read || !FLAC__stream_decoder_reset(library_->decoder) || !file_.seek(0) ||
      !FLAC__stream_decoder_process_until_end_of_metadata(library_->decoder)) {
    return 0;
  }
  return library_->counted;
}

bool FileReaderFLAC::decode_more() {
  if (!library_) return false;
  // A frame may be skipped as damaged; the next one is tried, up to the end.
  for (int attempt = 0; attempt < 64; ++attempt) {
    if (!FLAC__stream_decoder_process_single(library_->decoder)) return false;
    const FLAC__StreamDecoderState state = FLAC__stream_decoder_get_state(library_->decoder);
    if (state == FLAC__STREAM_DECODER_END_OF_STREAM || state == FLAC__STREAM_DECODER_ABORTED) return false;
    if (has_pending()) return true;
  }
  return false;
}

bool FileReaderFLAC::seek_library(std::int64_t sample) {
  if (!library_) return false;
  if (FLAC__stream_decoder_seek_absolute(library_->decoder, static_cast<FLAC__uint64>(sample))) return true;
  // A failed seek leaves the decoder to be reset before it decodes again.
  get_log() << "FileReaderFLAC::seek error sample=" << sample << "\n";
  // A flush after a failed seek discards the decoder's buffered input.
  FLAC__stream_decoder_flush(library_->decoder);
  return false;
}

}  // namespace cadenzo
