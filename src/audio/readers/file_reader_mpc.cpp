/*
 * Decodes Musepack through libmpcdec's demuxer, which reads the file through callbacks bound to
 * the reader's FileStream. The constructor checks the stream info and only then installs library_,
 * so a set library_ is what makes the reader usable. decode_frame turns one decoded frame into
 * interleaved 16-bit PCM in pending_ and advances position_ by its frames; pull hands pending_ out
 * in slices and decodes again only once it is empty. seek moves the demuxer but keeps pending_,
 * which seek_sample then clears.
 */
#include "audio/readers/file_reader_mpc.h"

#include <mpc/mpcdec.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/core/pcm16.h"
#include "base/log.h"

namespace cadenzo {

// The reader's data pointer is set to file_, so the callbacks read through the reader's own
// stream; samples is the buffer each decode call writes into.
struct FileReaderMPC::Library {
  mpc_reader reader{};
  mpc_demux* demux = nullptr;
  std::vector<MPC_SAMPLE_FORMAT> samples = std::vector<MPC_SAMPLE_FORMAT>(MPC_DECODER_BUFFER_LENGTH);
};

namespace {

FileStream& stream_of(mpc_reader* reader) { return *static_cast<FileStream*>(reader->data); }

// A zero or negative request reads nothing; otherwise the count is what the stream actually gave.
mpc_int32_t read_callback(mpc_reader* reader, void* destination, mpc_int32_t size) {
  if (size <= 0) return 0;
  return static_cast<mpc_int32_t>(stream_of(reader).read(destination, static_cast<std::uint32_t>(size)));
}

// A negative offset is refused without touching the stream.
mpc_bool_t seek_callback(mpc_reader* reader, mpc_int32_t offset) {
  return offset >= 0 && stream_of(reader).seek(static_cast<std::uint64_t>(offset)) ? MPC_TRUE : MPC_FALSE;
}

mpc_int32_t tell_callback(mpc_reader* reader) { return static_cast<mpc_int32_t>(stream_of(reader).tell()); }

// The callback returns 32 bits, so a larger file reports INT32_MAX.
mpc_int32_t size_callback(mpc_reader* reader) {
  return static_cast<mpc_int32_t>(std::min<std::uint64_t>(stream_of(reader).size(), INT32_MAX));
}

mpc_bool_t canseek_callback(mpc_reader*) { return MPC_TRUE; }

// Full scale is 1.0 in the decoder's output.
std::int16_t to_16_bits(float sample) {
  // With full scale at 1.0, 1.0 gives 32768 and is clamped to 32767, and -1.0 gives -32768.
  return static_cast<std::int16_t>(std::clamp<long>(std::lrint(sample * 32768.0f), -32768, 32767));
}

}  // namespace

FileReaderMPC::FileReaderMPC(WStringView path) {
  LockGuard guard(reader_lock_);
  // On any early return library_ stays null, and is_ok reports false.
  if (!file_.open(path, FileStream::read_mode)) return;
  auto library = std::make_unique<Library>();
  library->reader = mpc_reader{read_callback, seek_callback, tell_callback, size_callback, canseek_callback, &file_};
  library->demux = mpc_demux_init(&library->reader);
  if (!library->demux) return;
  mpc_streaminfo info{};
  mpc_demux_get_info(library->demux, &info);
  // library_ does not own the demuxer yet and Library has no destructor that frees it, so it is
  // released here before giving up.
  if (info.channels == 0 || info.channels > 8 || info.sample_freq == 0) {
    mpc_demux_exit(library->demux);
    return;
  }
  channels_ = static_cast<int>(info.channels);
  sample_rate_ = static_cast<int>(info.sample_freq);
  bitrate_ = static_cast<int>(std::clamp(info.average_bitrate, 0.0, 2.0e9));
  // A negative length from the stream info is taken as 0.
  length_ = std::max<std::int64_t>(mpc_streaminfo_get_length_samples(&info), 0);
  // From here on the destructor frees the demuxer.
  library_ = std::move(library);
}

FileReaderMPC::~FileReaderMPC() {
  LockGuard guard(reader_lock_);
  if (library_) mpc_demux_exit(library_->demux);
}

void FileReaderMPC::report(const char* operation, int code) {
  get_log() << "FileReaderMPC::" << operation << " error=" << code << "\n";
}

bool FileReaderMPC::is_ok() {
  LockGuard guard(reader_lock_);
  return library_ != nullptr;
}

bool FileReaderMPC::at_end() {
  LockGuard guard(reader_lock_);
  // position_ counts decoded frames, including those still waiting in pending_.
  return !library_ || position_ >= length_;
}

std::int64_t FileReaderMPC::seconds_to_units(double seconds) {
  // Truncates, so 1.5 s at 44100 Hz gives 66150; zero or negative times give 0.
  const double samples = sample_rate_ * seconds;
  return samples > 0 ? static_cast<std::int64_t>(samples) : 0;
}

double FileReaderMPC::units_to_seconds(std::int64_t units) {
  return sample_rate_ ? static_cast<double>(units) / sample_rate_ : 0;
}

std::int64_t FileReaderMPC::length() {
  LockGuard guard(reader_lock_);
  return length_;
}

std::int64_t FileReaderMPC::position() {
  LockGuard guard(reader_lock_);
  return position_;
}

void FileReaderMPC::seek(std::int64_t units) {
  LockGuard guard(reader_lock_);
  if (!library_) return;
  // A failed library seek is only logged, so position_ still takes the clamped target.
  position_ = std::clamp<std::int64_t>(units, 0, length_);
  if (const mpc_status status = mpc_demux_seek_sample(library_->demux, static_cast<mpc_uint64_t>(position_));
      status != MPC_STATUS_OK) {
    report("seek", status);
  }
}

std::int64_t FileReaderMPC::seek_sample(std::int64_t sample) {
  seek(sample);
  // seek leaves the old frame in pending_; dropping it makes the next pull start at the new
  // sample.
  drop_pending();
  return position();
}

void FileReaderMPC::drop_pending() {
  LockGuard guard(reader_lock_);
  pending_ = {};
}

bool FileReaderMPC::decode_frame() {
  // A frame may carry no samples (the demuxer's own bookkeeping); a few are skipped.
  for (int attempt = 0; attempt < 64; ++attempt) {
    mpc_frame_info frame{};
    frame.buffer = library_->samples.data();
    // frame.bits of -1 marks the end of the stream.
    if (const mpc_status status = mpc_demux_decode(library_->demux, &frame); status != MPC_STATUS_OK) {
      report("pull", status);
      return false;
    }
    if (frame.bits == -1) return false;
    if (frame.samples == 0) continue;
    // At most MPC_FRAME_LENGTH samples per channel are converted; 1152 stereo samples give 2304
    // values, or 4608 bytes.
    const std::uint32_t count = std::min<std::uint32_t>(frame.samples, MPC_FRAME_LENGTH) * channels_;
    SharedBuffer bytes = SharedBuffer::allocate(count * 2);
    std::uint8_t* out = bytes.writable();
    for (std::uint32_t i = 0; i < count; ++i) store_pcm16(out + 2 * i, to_16_bits(library_->samples[i]));
    pending_ = AudioChunk{std::move(bytes), channels_, 16, sample_rate_, 0};
    position_ += count / channels_;
    return true;
  }
  return false;
}

AudioChunk FileReaderMPC::pull(std::uint32_t max_frames) {
  LockGuard guard(reader_lock_);
  if (!library_ || max_frames == 0) return {};
  if (pending_.empty() && !decode_frame()) return {};
  // Bytes wanted are frames times channels times 2, so 100 stereo frames ask for 400 bytes; the
  // rest of the frame stays in pending_.
  const std::uint64_t wanted = std::uint64_t{max_frames} * channels_ * 2;
  const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, pending_.data.length()));
  AudioChunk result = pending_.with_data(pending_.data.slice(0, n));
  pending_.data = pending_.data.slice(n, pending_.data.length() - n);
  return result;
}

bool FileReaderMPC::pump_units(std::int64_t units) {
  if (!is_ok()) return false;
  while (units > 0) {
    // Stops with false as soon as pull gives nothing (end or decode error); each round subtracts
    // the frames actually delivered.
    AudioChunk chunk = pull(static_cast<std::uint32_t>(std::min<std::int64_t>(units, INT32_MAX)));
    if (chunk.empty()) return false;
    emit(*this, chunk);
    units -= chunk.frames();
  }
  return true;
}

}  // namespace cadenzo
