/*
 * Reads the extension of an ADPCM WAV format chunk and judges whether the file can be decoded. Its
 * chunks carry the channel count and block alignment that DecoderADPCM reads back.
 */
#include "audio/readers/file_reader_adpcm.h"

namespace cadenzo {

FileReaderADPCM::FileReaderADPCM(WStringView path) { open(path); }

bool FileReaderADPCM::read_format_fields(InputStream& file, std::uint32_t& consumed) {
  if (header_.format_tag != 2) return false;
  std::uint16_t extra_size;
  if (!read_u16(file, extra_size) || !read_u16(file, header_.samples_per_block) ||
      !read_u16(file, coefficient_count_)) {
    return false;
  }
  // consumed counts the format bytes read past the base fields: 6 for the three counts plus 4 for
  // each coefficient pair.
  consumed = 6;
  // Only the standard table of seven pairs is accepted; a longer count is not read.
  if (coefficient_count_ != 7) return true;
  for (int i = 0; i < coefficient_count_; ++i) {
    std::uint16_t first, second;
    if (!read_u16(file, first) || !read_u16(file, second)) return false;
    header_.coefficients.push_back({static_cast<std::int16_t>(first), static_cast<std::int16_t>(second)});
    consumed += 4;
  }
  return true;
}

bool FileReaderADPCM::accepts() const {
  const WavHeader& h = header_;
  // A block must at least hold the preamble of each channel.
  return h.format_tag == 2 && (h.channels == 1 || h.channels == 2) && h.bits_per_sample == 4 &&
         coefficient_count_ == 7 && h.block_align >= 7 * h.channels && h.sample_rate > 0;
}

std::int64_t FileReaderADPCM::decoded_per_block() const {
  const int c = header_.channels;
  // This is the same formula as DecoderADPCM::samples_per_block. For example, stereo with 512-byte
  // blocks gives (512 - 14) * 8 / 8 + 2 = 500.
  return c > 0 ? (header_.block_align - 7 * c) * 8 / (c * 4) + 2 : 0;
}

AudioChunk FileReaderADPCM::describe(SharedBuffer blocks) const {
  // Four bits per sample marks the data as compressed, and the block alignment goes into the extra
  // field the decoder reads.
  return AudioChunk{std::move(blocks), header_.channels, 4, static_cast<std::int32_t>(header_.sample_rate),
                    header_.block_align};
}

}  // namespace cadenzo
