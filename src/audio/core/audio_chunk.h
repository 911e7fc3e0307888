#pragma once
// What travels between audio stages: a shared slice of bytes and the format that says
// how to read it. For PCM: little-endian signed 16-bit or unsigned 8-bit samples,
// channels interleaved. An empty chunk means "no data": the end of the stream.
// Compressed chunks between a reader and its own decoder give the integers their own
// meanings (the preroll mark in `extra` for MP3, block align in `extra` for MS ADPCM). Encoded bytes
// on their way to a file are appended, or, where `file_offset` is set, written over
// the stream's own bytes from that offset (a header completed at the end).
#include <cstdint>

#include "audio/core/shared_buffer.h"

namespace cadenzo {

struct AudioChunk {
  SharedBuffer data;
  std::int32_t channels = 0;
  std::int32_t bits_per_sample = 0;
  std::int32_t sample_rate = 0;
  std::int32_t extra = 0;
  std::int64_t file_offset = -1;  // encoded bytes: from the start of the stream; -1 appends

  bool empty() const { return data.empty(); }
  // Bytes per sample frame: channels x whole bytes per sample; 0 for a format
  // without samples.
  std::uint32_t frame_bytes() const;
  // Whole sample frames in the data.
  std::uint32_t frames() const;
  bool same_format(const AudioChunk& other) const {
    return channels == other.channels && bits_per_sample == other.bits_per_sample && sample_rate == other.sample_rate;
  }
  // The same format with other data.
  AudioChunk with_data(SharedBuffer bytes) const {
    return AudioChunk{std::move(bytes), channels, bits_per_sample, sample_rate, extra};
  }
};

}  // namespace cadenzo
