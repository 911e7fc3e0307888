/*
 * Reads the little-endian fields and four-byte tags of a RIFF file and walks its chunks. A pad
 * byte after an odd-size chunk is stepped over only when a chunk header really follows it.
 */
#include "audio/readers/wav_header.h"

#include <cstring>

namespace cadenzo {
namespace {

bool is_chunk_id(const std::uint8_t (&id)[4]) {
  for (std::uint8_t c : id) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

}  // namespace

bool read_u16(InputStream& file, std::uint16_t& value) {
  std::uint8_t b[2];
  if (file.read(b, 2) != 2) return false;
  value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
  return true;
}

bool read_u32(InputStream& file, std::uint32_t& value) {
  std::uint8_t b[4];
  if (file.read(b, 4) != 4) return false;
  value = std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
  return true;
}

bool read_tag(InputStream& file, const char (&tag)[5]) {
  char b[4];
  return file.read(b, 4) == 4 && std::memcmp(b, tag, 4) == 0;
}

bool find_chunk(InputStream& file, const char (&id)[5], std::uint32_t& size) {
  for (;;) {
    char name[4];
    if (file.read(name, 4) != 4 || !read_u32(file, size)) return false;
    if (std::memcmp(name, id, 4) == 0) return true;
    // Skips the contents and their pad. A chunk cut short by the end of the file fails here.
    if (file.skip(size) != size || !skip_pad_byte(file, size)) return false;
  }
}

bool skip_pad_byte(InputStream& file, std::uint32_t size) {
  if (size % 2 == 0) return true;
  // For a 3-byte chunk, the next byte is taken as the pad only if four printable bytes follow it.
  // Otherwise the file returns to where the contents ended.
  const std::uint64_t unpadded = file.tell();
  std::uint8_t next[4];
  const bool padded = file.skip(1) == 1 && file.read(next, 4) == 4 && is_chunk_id(next);
  return file.seek(padded ? unpadded + 1 : unpadded);
}

}  // namespace cadenzo
