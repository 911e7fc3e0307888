#include "audio/readers/mp3_stream_headers.h"

#include <cstring>

namespace cadenzo {
namespace {

std::uint32_t big_endian(const std::uint8_t* b) {
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

// LAME writes "LAME", FFmpeg "Lavf" or "Lavc"; both fill delay and padding alike.
void read_encoder_extension(const std::uint8_t* frame, std::size_t size, std::size_t at, VbrHeader& vbr) {
  if (at + 24 > size) return;
  const std::uint8_t* tag = frame + at;
  if (std::memcmp(tag, "LAME", 4) != 0 && std::memcmp(tag, "Lavf", 4) != 0 && std::memcmp(tag, "Lavc", 4) != 0) return;
  const std::uint8_t* pads = tag + 21;
  vbr.encoder_delay = (std::uint32_t{pads[0]} << 4) | (pads[1] >> 4);
  vbr.encoder_padding = ((std::uint32_t{pads[1]} & 0x0F) << 8) | pads[2];
  vbr.gapless = true;
}

}  // namespace

std::uint64_t id3v2_tag_size(const std::uint8_t* bytes, std::size_t size) {
  if (size < 10 || std::memcmp(bytes, "ID3", 3) != 0 || bytes[3] == 0xFF || bytes[4] == 0xFF) return 0;
  std::uint64_t body = 0;
  for (int i = 6; i < 10; ++i) {
    if (bytes[i] & 0x80) return 0;  // not a synchsafe number: not a tag
    body = (body << 7) | bytes[i];
  }
  const bool footer = (bytes[5] & 0x10) != 0;
  return 10 + body + (footer ? 10 : 0);
}

std::optional<VbrHeader> parse_vbr_header(const std::uint8_t* frame, std::size_t size, const FrameHeader& header) {
  if (header.layer != 3 || size < 4) return std::nullopt;
  // Xing and Info follow the side information. With a CRC, LAME (and FFmpeg and
  // GStreamer, which read its files) still put the tag where it would be without one;
  // other encoders put it after the CRC's 2 bytes.
  const bool crc = (frame[1] & 1) == 0;
  const std::size_t side_info =
      header.version == 1 ? (header.channels == 1 ? 17 : 32) : (header.channels == 1 ? 9 : 17);
  const auto tag_at = [&](std::size_t at) {
    return at + 8 <= size && (std::memcmp(frame + at, "Xing", 4) == 0 || std::memcmp(frame + at, "Info", 4) == 0);
  };
  std::size_t at = 4 + side_info;
  if (crc && !tag_at(at)) at += 2;
  if (tag_at(at)) {
    VbrHeader vbr;
    vbr.variable = frame[at] == 'X';
    const std::uint32_t flags = big_endian(frame + at + 4);
    if ((flags & 1) && at + 12 <= size) vbr.frames = big_endian(frame + at + 8);
    // The optional fields (frames, bytes, a 100-byte table, quality), then the
    // encoder's extension: a 9-byte version, 12 bytes of settings, then delay and
    // padding as two 12-bit numbers.
    constexpr std::size_t field_sizes[] = {4, 4, 100, 4};
    std::size_t extension = at + 8;
    for (unsigned bit = 0; bit < 4; ++bit) {
      if (flags & (1u << bit)) extension += field_sizes[bit];
    }
    read_encoder_extension(frame, size, extension, vbr);
    return vbr;
  }
  // VBRI sits 32 bytes after the frame header: tag, version, delay, quality, bytes, frames.
  at = 4 + 32;
  if (at + 18 <= size && std::memcmp(frame + at, "VBRI", 4) == 0) {
    VbrHeader vbr;
    vbr.variable = true;
    vbr.frames = big_endian(frame + at + 14);
    return vbr;
  }
  return std::nullopt;
}

}  // namespace cadenzo
