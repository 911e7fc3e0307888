/*
 * Decodes the 32-bit MPEG audio frame header, read big-endian from four bytes, into version,
 * layer, channels, rates and frame length. It uses the bitrate table by version and layer row and
 * the sample rate table by version. Reserved and free-format values, and frames outside 4 to
 * max_frame_length bytes, give nothing.
 */
#include "audio/readers/frame_header.h"

namespace cadenzo {
namespace {

// kbit/s by [row][bitrate index]; rows: MPEG-1 Layer I, II, III; MPEG-2 Layer I, Layers II and III.
constexpr std::int32_t bitrates[5][15] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
};

constexpr std::int32_t sample_rates[3][3] = {
    {44100, 48000, 32000},
    {22050, 24000, 16000},
    {11025, 12000, 8000},
};

}  // namespace

std::optional<FrameHeader> parse_frame_header(const std::uint8_t* bytes) {
  const std::uint32_t h =
      (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) | bytes[3];
  // The 11 sync bits must all be set.
  if ((h & 0xFFE00000u) != 0xFFE00000u) return std::nullopt;
  const std::uint32_t layer_bits = (h >> 17) & 3;
  const std::uint32_t bitrate_index = (h >> 12) & 15;
  const std::uint32_t rate_index = (h >> 10) & 3;
  if (layer_bits == 0 || bitrate_index == 0 || bitrate_index == 15 || rate_index == 3) return std::nullopt;

  FrameHeader header;
  // Bit 20 clear means MPEG 2.5; otherwise bit 19 tells MPEG-1 from MPEG-2.
  if (h & (1u << 20)) {
    header.version = (h & (1u << 19)) ? 1 : 2;
  } else {
    header.version = 3;
  }
  header.layer = 4 - static_cast<std::int32_t>(layer_bits);
  // Channel mode 3 is single channel.
  header.channels = ((h >> 6) & 3) == 3 ? 1 : 2;
  const int row = header.version == 1 ? header.layer - 1 : (header.layer == 1 ? 3 : 4);
  header.bitrate = bitrates[row][bitrate_index];
  header.sample_rate = sample_rates[header.version - 1][rate_index];
  const std::int32_t padding = (h >> 9) & 1;

  // Lengths truncate: MPEG-1 Layer III at 128 kbit/s and 44100 Hz gives 144000 * 128 / 44100 = 417
  // bytes, 418 with padding.
  if (header.layer == 1) {
    header.frame_length = (12000 * header.bitrate / header.sample_rate + padding) * 4;
    header.samples_per_frame = 384;
  } else if (header.layer == 2 || header.version == 1) {
    // Layer II has 1152 samples per frame in every version.
    header.frame_length = 144000 * header.bitrate / header.sample_rate + padding;
    header.samples_per_frame = 1152;
  } else {
    // MPEG-2 and 2.5 Layer III frames hold half as many samples, hence half the factor.
    header.frame_length = 72000 * header.bitrate / header.sample_rate + padding;
    header.samples_per_frame = 576;
  }
  if (header.bitrate == 0 || header.sample_rate == 0 || header.frame_length < 4 ||
      header.frame_length > max_frame_length) {
    return std::nullopt;
  }
  return header;
}

}  // namespace cadenzo
