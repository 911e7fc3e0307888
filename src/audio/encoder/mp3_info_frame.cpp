/*
 * Builds a Xing "Info" frame with a LAME tag for a constant-rate MP3 stream. info_header chooses
 * the smallest bitrate whose frame holds the header, side information, Xing fields and tag. Both
 * mp3_info_frame_length and make_mp3_info_frame use that choice, so the room reserved earlier and
 * the frame filled in later have the same length. The side information stays zero; the Xing fields
 * carry frame and byte counts and an even seek table; the tag carries encoder name, lowpass,
 * bitrate, delay and padding, and the audio's length and CRC, and ends with a CRC over everything
 * before it.
 */
#include "audio/encoder/mp3_info_frame.h"

#include <algorithm>
#include <cstring>

#include "audio/readers/frame_header.h"

namespace cadenzo {
namespace {

// With these sizes, Xing takes 120 bytes and the tag 36, so an MPEG-1 stereo frame needs 4 + 32 +
// 120 + 36 = 192 bytes.
constexpr std::size_t toc_entries = 100;
// "Info", flags, frames, bytes, the table, quality.
constexpr std::size_t xing_size = 4 + 4 + 4 + 4 + toc_entries + 4;
// Version string, revision and method, lowpass, replay gain, flags, bitrate, delay and
// padding, misc, gain, preset, music length, music CRC, tag CRC.
constexpr std::size_t lame_tag_size = 9 + 1 + 1 + 8 + 1 + 1 + 3 + 1 + 1 + 2 + 4 + 2 + 2;

std::size_t side_info_length(const std::uint8_t* header) {
  // Version bits 11 mean MPEG-1, and channel mode bits 11 mean mono; side information is 17 or 32
  // bytes for MPEG-1 and 9 or 17 for the others.
  const bool mpeg1 = (header[1] & 0x18) == 0x18;
  const bool mono = (header[3] & 0xC0) == 0xC0;
  return mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
}

std::size_t needed_length(const std::uint8_t* header) {
  return 4 + side_info_length(header) + xing_size + lame_tag_size;
}

// The header at the smallest bitrate whose frame holds `needed` bytes, without
// padding or a CRC.
bool info_header(const std::uint8_t* first, std::uint8_t* out, std::int32_t& length) {
  if (!parse_frame_header(first)) return false;
  const std::size_t needed = needed_length(first);
  // Indexes 1 to 14 exclude free format and the invalid index. For MPEG-1 at 44100 Hz stereo, 56
  // kbit/s gives 182 bytes and 64 kbit/s gives 208, the first that is 192 or more.
  for (std::uint8_t index = 1; index < 15; ++index) {
    out[0] = first[0];
    out[1] = static_cast<std::uint8_t>(first[1] | 0x01);                   // no CRC
    out[2] = static_cast<std::uint8_t>((index << 4) | (first[2] & 0x0C));  // rate kept, no padding
    out[3] = first[3];
    const auto header = parse_frame_header(out);
    if (header && static_cast<std::size_t>(header->frame_length) >= needed) {
      length = header->frame_length;
      return true;
    }
  }
  return false;
}

void put32(std::uint8_t* at, std::uint64_t value) {
  // Values beyond 32 bits are clamped, then written big-endian.
  const auto v = static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0xFFFFFFFFu));
  at[0] = static_cast<std::uint8_t>(v >> 24);
  at[1] = static_cast<std::uint8_t>(v >> 16);
  at[2] = static_cast<std::uint8_t>(v >> 8);
  at[3] = static_cast<std::uint8_t>(v);
}

void put16(std::uint8_t* at, std::uint16_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 8);
  at[1] = static_cast<std::uint8_t>(value);
}

}  // namespace

std::uint16_t crc16_update(std::uint16_t crc, const std::uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) {
    crc = static_cast<std::uint16_t>(crc ^ bytes[i]);
    // 0xA001 is 0x8005 bit-reversed, processing the lowest bit first.
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
  }
  return crc;
}

std::uint32_t mp3_info_frame_length(const std::uint8_t* first_header) {
  std::uint8_t header[4];
  std::int32_t length = 0;
  return info_header(first_header, header, length) ? static_cast<std::uint32_t>(length) : 0;
}

std::vector<std::uint8_t> make_mp3_info_frame(const Mp3StreamSummary& stream) {
  std::uint8_t header[4];
  std::int32_t length = 0;
  if (!info_header(stream.first_header, header, length)) return {};
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(length), 0);
  std::memcpy(frame.data(), header, 4);
  std::uint8_t* at = frame.data() + 4 + side_info_length(header);
  // The byte count includes the Info frame itself.
  const std::uint64_t total_bytes = stream.audio_bytes + frame.size();
  std::memcpy(at, "Info", 4);
  put32(at + 4, 0x0F);  // frames, bytes, table and quality follow
  put32(at + 8, stream.frames);
  put32(at + 12, total_bytes);
  // A constant rate: byte positions grow evenly with time.
  for (std::size_t i = 0; i < toc_entries; ++i) at[16 + i] = static_cast<std::uint8_t>(i * 256 / toc_entries);
  put32(at + 16 + toc_entries, 0);
  std::uint8_t* tag = at + xing_size;
  // Longer names are cut to 9 characters; shorter ones keep the space padding.
  const std::string version = stream.encoder.substr(0, 9);
  std::memset(tag, ' ', 9);
  std::copy(version.begin(), version.end(), tag);  // space-padded, no terminator
  tag[9] = 0x01;                                   // revision 0, constant bitrate
  // Stored in hundreds of hertz, e.g. 17000 Hz as 170, at most 255.
  tag[10] = static_cast<std::uint8_t>(std::min<std::uint32_t>(stream.lowpass_hz / 100, 255));
  tag[20] = static_cast<std::uint8_t>(std::min<std::uint32_t>(stream.bitrate_kbps, 255));
  const std::uint32_t delay = std::min<std::uint32_t>(stream.delay, 0xFFF);
  const std::uint32_t padding = std::min<std::uint32_t>(stream.padding, 0xFFF);
  // Delay and padding are 12 bits each: 576 and 1000 (0x240, 0x3E8) give bytes 0x24, 0x03 and
  // 0xE8.
  tag[21] = static_cast<std::uint8_t>(delay >> 4);
  tag[22] = static_cast<std::uint8_t>(((delay & 0x0F) << 4) | (padding >> 8));
  tag[23] = static_cast<std::uint8_t>(padding & 0xFF);
  put32(tag + 28, total_bytes);
  put16(tag + 32, stream.audio_crc);
  const auto checked = static_cast<std::size_t>(tag + 34 - frame.data());
  // The tag's CRC covers every byte from the frame header up to the CRC itself.
  put16(tag + 34, crc16_update(0, frame.data(), checked));
  return frame;
}

}  // namespace cadenzo
