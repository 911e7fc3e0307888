#pragma once
// The RIFF WAVE header of a file and the chunk search the WAV readers share.
#include <array>
#include <cstdint>
#include <vector>

#include "base/file_stream.h"

namespace cadenzo {

struct WavHeader {
  std::uint32_t riff_size = 0;
  std::uint32_t fmt_size = 0;
  std::uint16_t format_tag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sample_rate = 0;
  std::uint32_t bytes_per_second = 0;
  std::uint16_t block_align = 0;
  std::uint16_t bits_per_sample = 0;
  std::uint32_t data_size = 0;
  std::uint32_t data_offset = 0;
  // MS ADPCM and GSM.
  std::uint16_t samples_per_block = 0;
  std::uint32_t fact_samples = 0;
  std::vector<std::array<std::int16_t, 2>> coefficients;
};

// Little-endian fields; false on a short read.
bool read_u16(InputStream& file, std::uint16_t& value);
bool read_u32(InputStream& file, std::uint32_t& value);
bool read_tag(InputStream& file, const char (&tag)[5]);

// Walks the chunks from the file's position to the one named `id` and leaves the file
// at its contents. A chunk of odd size is followed by a pad byte; a file that leaves
// the pad out is still understood when no chunk header starts behind the pad.
bool find_chunk(InputStream& file, const char (&id)[5], std::uint32_t& size);

// After the contents of a chunk of `size` bytes: steps over its pad byte by the same
// rule. False when the file cannot be positioned.
bool skip_pad_byte(InputStream& file, std::uint32_t size);

}  // namespace cadenzo
