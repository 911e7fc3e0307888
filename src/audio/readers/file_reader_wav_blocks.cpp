/*
 * Reads WAV data made of fixed-size compressed blocks, tracking the current block in block_ and
 * keeping the file offset at data_offset plus block_ times block_align. The length counts only
 * whole blocks present both in the declared data and in the file. Conversions between seconds,
 * blocks and samples go through samples_per_block and the subclass's decoded_per_block, and pulls
 * hand whole blocks to describe.
 */
#include "audio/readers/file_reader_wav_blocks.h"

#include <algorithm>

namespace cadenzo {

bool FileReaderWAVBlocks::at_end() {
  LockGuard guard(reader_lock_);
  return !ok_ || block_ >= length_unlocked();
}

std::int64_t FileReaderWAVBlocks::seconds_to_units(double seconds) {
  if (header_.samples_per_block == 0) return 0;
  // E.g. 22050 Hz and 500 samples per block make 2 s into 88.2, truncated to 88 blocks; a negative
  // or NaN result gives 0.
  const double blocks = header_.sample_rate * seconds / header_.samples_per_block;
  return blocks > 0 ? static_cast<std::int64_t>(blocks) : 0;
}

double FileReaderWAVBlocks::units_to_seconds(std::int64_t units) {
  if (header_.sample_rate == 0) return 0;
  // The last block may be only partly sound.
  const double samples =
      std::min<double>(static_cast<double>(units) * header_.samples_per_block, static_cast<double>(sample_count()));
  return samples / header_.sample_rate;
}

std::int64_t FileReaderWAVBlocks::length() {
  LockGuard guard(reader_lock_);
  return length_unlocked();
}

std::int64_t FileReaderWAVBlocks::length_unlocked() {
  if (!ok_ || header_.block_align == 0) return 0;
  // Whole blocks that the file really holds.
  return data_in_file(header_.data_size) / header_.block_align;
}

std::int64_t FileReaderWAVBlocks::position() {
  LockGuard guard(reader_lock_);
  return block_;
}

void FileReaderWAVBlocks::seek(std::int64_t units) {
  LockGuard guard(reader_lock_);
  const std::int64_t target = std::clamp<std::int64_t>(units, 0, length_unlocked());
  // Skipping the file seek when nothing changes keeps the read position as it is.
  if (target == block_) return;
  block_ = target;
  file_.seek(header_.data_offset + static_cast<std::uint64_t>(block_) * header_.block_align);
}

AudioChunk FileReaderWAVBlocks::pull(std::uint32_t max_blocks) {
  LockGuard guard(reader_lock_);
  if (!ok_ || header_.block_align == 0) return {};
  const std::int64_t count = std::min<std::int64_t>(max_blocks, length_unlocked() - block_);
  if (count <= 0) return {};
  const auto size = static_cast<std::uint32_t>(count * header_.block_align);
  SharedBuffer bytes = SharedBuffer::allocate(size);
  const std::uint32_t got = file_.read(bytes.writable(), size);
  const std::uint32_t blocks = got / header_.block_align;
  block_ += blocks;
  // A short read that ends inside a block moves the file back to the block boundary, so the next
  // pull starts on a whole block; e.g. 600 of 768 bytes with 256-byte blocks counts 2 blocks.
  if (got % header_.block_align != 0) {
    file_.seek(header_.data_offset + static_cast<std::uint64_t>(block_) * header_.block_align);
  }
  if (blocks == 0) return {};
  return describe(bytes.slice(0, blocks * header_.block_align));
}

std::int64_t FileReaderWAVBlocks::sample_count() {
  const std::int64_t decoded = length() * decoded_per_block();
  const std::int64_t declared = header_.fact_samples;
  return declared > 0 && declared <= decoded ? declared : decoded;
}

std::int64_t FileReaderWAVBlocks::seek_sample(std::int64_t sample) {
  const std::int64_t per_block = decoded_per_block();
  if (per_block <= 0) return 0;
  // E.g. 500 samples per block, one preroll block and sample 1234 give block 1, and 500 is
  // returned as the first sample decoding will produce.
  const std::int64_t block =
      std::max<std::int64_t>(std::clamp<std::int64_t>(sample, 0, sample_count()) / per_block - preroll_blocks(), 0);
  seek(block);
  return block * per_block;
}

bool FileReaderWAVBlocks::pump_units(std::int64_t units) {
  if (!is_ok()) return false;
  while (units > 0) {
    AudioChunk chunk = pull(static_cast<std::uint32_t>(std::min<std::int64_t>(units, blocks_per_pump)));
    if (chunk.empty()) return false;
    emit(*this, chunk);
    units -= chunk.data.length() / header_.block_align;
  }
  return true;
}

bool FileReaderWAVBlocks::pump_seconds(double seconds) {
  // Without samples per block, this returns false rather than pumping nothing and reporting
  // success.
  if (header_.samples_per_block == 0) return false;
  return pump_units(seconds_to_units(seconds));
}

}  // namespace cadenzo
