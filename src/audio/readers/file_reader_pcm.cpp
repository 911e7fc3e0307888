/*
 * Delivers PCM from a RIFF WAVE data chunk, using the header_ that the FileReaderWAV base fills
 * in. read_format_fields takes the extensible form's sub-format, and accepts decides whether the
 * parsed header is PCM this reader can deliver. The file's read position is the only playback
 * state: position is its distance past data_offset, and seek and pull move it. Length is the
 * declared data size clipped to what the file holds, in whole frames. pull passes 8- and 16-bit
 * samples through as read and rounds wider ones to 16 bits.
 */
#include "audio/readers/file_reader_pcm.h"

#include <algorithm>
#include <vector>

#include "audio/core/pcm16.h"

namespace cadenzo {
namespace {

constexpr std::uint16_t tag_pcm = 1;
constexpr std::uint16_t tag_extensible = 0xFFFE;

// Little-endian signed samples of 3 or 4 bytes, rounded to 16 bits.
void narrow_to_16(const std::uint8_t* in, std::uint32_t samples, std::uint32_t width, std::uint8_t* out) {
  // The bits dropped per sample: 8 for 3-byte samples, 16 for 4-byte ones.
  const int shift = 8 * static_cast<int>(width) - 16;
  for (std::uint32_t i = 0; i < samples; ++i, in += width, out += 2) {
    std::uint32_t raw = 0;
    for (std::uint32_t b = 0; b < width; ++b) raw |= std::uint32_t{in[b]} << (8 * b);
    // Sign-extend from the sample's own width.
    const std::int64_t value = static_cast<std::int32_t>(raw << (32 - 8 * width));
    const std::int64_t sample = value >> (32 - 8 * width);
    // Adding half of the dropped step rounds to nearest. The 24-bit maximum 8388607 becomes 32768
    // and is clamped to 32767, while the minimum -8388608 lands on -32768, so only the top needs a
    // clamp.
    const std::int64_t rounded = std::min<std::int64_t>((sample + (std::int64_t{1} << (shift - 1))) >> shift, 32767);
    store_pcm16(out, static_cast<std::int32_t>(rounded));
  }
}

}  // namespace

FileReaderPCM::FileReaderPCM(WStringView path) { open(path); }

bool FileReaderPCM::read_format_fields(InputStream& file, std::uint32_t& consumed) {
  // Other formats have no extension fields to read.
  if (header_.format_tag != tag_extensible) return true;
  // cbSize, valid bits, channel mask, then the sub-format GUID whose first two bytes
  // are the plain format tag.
  std::uint16_t extra_size, valid_bits;
  std::uint32_t channel_mask;
  // The extension needs a fmt chunk of at least 40 bytes; the ten bytes read here (2+2+4+2) are
  // reported through consumed, and the rest of the GUID is not read here.
  if (header_.fmt_size < 16 + 24 || !read_u16(file, extra_size) || !read_u16(file, valid_bits) ||
      !read_u32(file, channel_mask) || !read_u16(file, sub_format_)) {
    return false;
  }
  consumed = 10;
  return true;
}

bool FileReaderPCM::accepts() const {
  // A 24-bit stereo file, for example, must have a block_align of 2*3 = 6.
  const bool pcm = header_.format_tag == tag_pcm || (header_.format_tag == tag_extensible && sub_format_ == tag_pcm);
  // A frame must be whole samples of a width we can deliver.
  return pcm && header_.channels > 0 && header_.bits_per_sample > 0 && header_.bits_per_sample <= 32 &&
         header_.sample_rate > 0 && header_.block_align == header_.channels * sample_bytes();
}

bool FileReaderPCM::at_end() {
  LockGuard guard(reader_lock_);
  return !ok_ || position_unlocked() >= length_unlocked();
}

std::int64_t FileReaderPCM::seconds_to_units(double seconds) {
  const double frames = header_.sample_rate * seconds;
  return (frames > 0 ? static_cast<std::int64_t>(frames) : 0) * header_.block_align;
}

double FileReaderPCM::units_to_seconds(std::int64_t units) {
  if (header_.block_align == 0 || header_.sample_rate == 0) return 0;
  return static_cast<double>(units) / header_.block_align / header_.sample_rate;
}

std::int64_t FileReaderPCM::length() {
  LockGuard guard(reader_lock_);
  return length_unlocked();
}

std::int64_t FileReaderPCM::length_unlocked() {
  if (!ok_) return 0;
  // A file cut short plays to its real end; a size of 0 means "the rest of the file".
  // A trailing partial frame is never delivered, so it does not count.
  const std::uint32_t bytes = data_in_file(header_.data_size >= 1 ? header_.data_size : 0xFFFFFFFFu);
  // With block_align 4, 1003 bytes of data count as 1000.
  return bytes - bytes % header_.block_align;
}

std::int64_t FileReaderPCM::position() {
  LockGuard guard(reader_lock_);
  return position_unlocked();
}

std::int64_t FileReaderPCM::position_unlocked() {
  return ok_ ? static_cast<std::int64_t>(file_.tell()) - header_.data_offset : 0;
}

void FileReaderPCM::seek(std::int64_t units) {
  LockGuard guard(reader_lock_);
  if (header_.block_align == 0 || !file_.is_open()) return;
  // Rounds down to a frame start: with block_align 4, 1001 becomes 1000; a negative byte count
  // ends up at 0 through the clamp.
  const std::int64_t frame_start = units - units % header_.block_align;
  file_.seek(header_.data_offset + std::clamp<std::int64_t>(frame_start, 0, length_unlocked()));
}

AudioChunk FileReaderPCM::pull(std::uint32_t max_frames) {
  LockGuard guard(reader_lock_);
  if (!ok_) return {};
  // Whole frames only: a trailing partial frame is never delivered.
  std::int64_t left = std::max<std::int64_t>(length_unlocked() - position_unlocked(), 0);
  left -= left % header_.block_align;
  const auto size =
      static_cast<std::uint32_t>(std::min<std::int64_t>(std::int64_t{max_frames} * header_.block_align, left));
  if (size == 0) return {};
  const int channels = header_.channels;
  const std::uint32_t width = sample_bytes();
  // Samples of 8 or 16 bits go out as read, with no conversion.
  if (width <= 2) {
    SharedBuffer bytes = SharedBuffer::allocate(size);
    if (file_.read(bytes.writable(), size) != size) {
      // A short read ends the reader: ok_ turns false, so at_end is true and later pulls are
      // empty.
      ok_ = false;
      return {};
    }
    return AudioChunk{std::move(bytes), channels, static_cast<std::int32_t>(width * 8),
                      static_cast<std::int32_t>(header_.sample_rate), 0};
  }
  std::vector<std::uint8_t> wide(size);
  if (file_.read(wide.data(), size) != size) {
    ok_ = false;
    return {};
  }
  // For example, 600 bytes of 24-bit samples give 200 samples and a 400-byte chunk.
  const std::uint32_t samples = size / width;
  SharedBuffer bytes = SharedBuffer::allocate(samples * 2);
  narrow_to_16(wide.data(), samples, width, bytes.writable());
  return AudioChunk{std::move(bytes), channels, 16, static_cast<std::int32_t>(header_.sample_rate), 0};
}

bool FileReaderPCM::pump_units(std::int64_t units) {
  if (!is_ok()) return false;
  if (header_.block_align == 0) return false;
  // Bytes become whole frames, with at least one for any positive count: with block_align 4, 3
  // bytes give 1 frame; the frames are pulled in pieces of at most frames_per_pump.
  std::int64_t frames = units > 0 ? std::max<std::int64_t>(units / header_.block_align, 1) : 0;
  while (frames >= 1) {
    AudioChunk chunk = pull(static_cast<std::uint32_t>(std::min<std::int64_t>(frames, frames_per_pump)));
    if (chunk.empty()) return false;
    emit(*this, chunk);
    frames -= chunk.frames();
  }
  return true;
}

std::int64_t FileReaderPCM::sample_count() {
  LockGuard guard(reader_lock_);
  return header_.block_align ? length_unlocked() / header_.block_align : 0;
}

std::int64_t FileReaderPCM::seek_sample(std::int64_t sample) {
  // The returned frame is the clamped target, which is also what seek is asked for in bytes.
  const std::int64_t frame = std::clamp<std::int64_t>(sample, 0, sample_count());
  seek(frame * header_.block_align);
  return frame;
}

int FileReaderPCM::bitrate() {
  // For 16-bit stereo at 44100 Hz: 4 * 44100 * 8 = 1411200. This is the file's rate, even for 24-
  // or 32-bit samples that are delivered narrower.
  return static_cast<int>(
      std::min<std::uint64_t>(std::uint64_t{header_.block_align} * header_.sample_rate * 8, 0x7FFFFFFF));
}

bool FileReaderPCM::pump_seconds(double seconds) { return pump_units(seconds_to_units(seconds)); }

}  // namespace cadenzo
