/*
 * Checks the MPEG audio frame header parser on four-byte headers built from their bit fields:
 * which combinations it accepts and what it derives, which reserved or oversized ones it refuses,
 * and which fields matches() compares.
 */
#include "audio/readers/frame_header.h"

#include <gtest/gtest.h>

namespace cadenzo {
namespace {

// version bits: 3 MPEG-1, 2 MPEG-2, 0 MPEG 2.5; layer bits: 3 Layer I .. 1 Layer III.
std::array<std::uint8_t, 4> header(int version_bits, int layer_bits, int bitrate_index, int rate_index, int padding,
                                   int mode) {
  // Eleven sync bits, then version, layer, a set protection bit, and the bitrate, rate, padding
  // and mode indexes, with mode 3 meaning mono; the word is split big-endian, as it lies in a
  // stream.
  const std::uint32_t h = 0xFFE00000u | (version_bits << 19) | (layer_bits << 17) | (1u << 16) | (bitrate_index << 12) |
                          (rate_index << 10) | (padding << 9) | (mode << 6);
  return {static_cast<std::uint8_t>(h >> 24), static_cast<std::uint8_t>(h >> 16), static_cast<std::uint8_t>(h >> 8),
          static_cast<std::uint8_t>(h)};
}

struct Accepted {
  const char* what;
  std::array<std::uint8_t, 4> bytes;
  FrameHeader expected;
};

TEST(FrameHeader, ParsesEveryVersionAndLayer) {
  const Accepted cases[] = {
      {"MPEG-1 III 128k 44.1k", header(3, 1, 9, 0, 0, 0), {1, 3, 2, 44100, 128, 417, 1152}},
      {"padding adds a byte", header(3, 1, 9, 0, 1, 0), {1, 3, 2, 44100, 128, 418, 1152}},
      {"MPEG-2 III mono", header(2, 1, 8, 0, 0, 3), {2, 3, 1, 22050, 64, 208, 576}},
      {"MPEG 2.5 III 8 kHz", header(0, 1, 8, 2, 0, 1), {3, 3, 2, 8000, 64, 576, 576}},
      {"MPEG-1 I", header(3, 3, 1, 0, 0, 0), {1, 1, 2, 44100, 32, 32, 384}},
      {"MPEG-1 II 384k 32k", header(3, 2, 14, 2, 0, 0), {1, 2, 2, 32000, 384, 1728, 1152}},
      {"MPEG-2 II 1152 samples", header(2, 2, 14, 2, 0, 0), {2, 2, 2, 16000, 160, 1440, 1152}},
  };
  for (const Accepted& c : cases) {
    SCOPED_TRACE(c.what);
    const auto parsed = parse_frame_header(c.bytes.data());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->version, c.expected.version);
    EXPECT_EQ(parsed->layer, c.expected.layer);
    EXPECT_EQ(parsed->channels, c.expected.channels);
    EXPECT_EQ(parsed->sample_rate, c.expected.sample_rate);
    EXPECT_EQ(parsed->bitrate, c.expected.bitrate);
    EXPECT_EQ(parsed->frame_length, c.expected.frame_length);
    EXPECT_EQ(parsed->samples_per_frame, c.expected.samples_per_frame);
  }
}

TEST(FrameHeader, RejectsReservedFreeFormatAndOversizedFrames) {
  // Index 14 for MPEG 2.5 Layer II is 160 kbit/s, giving 144 × 160000 / 8000 = 2880 bytes at 8
  // kHz; the second byte 0x1B leaves the last three sync bits clear.
  const std::pair<const char*, std::array<std::uint8_t, 4>> cases[] = {
      {"free format", header(3, 1, 0, 0, 0, 0)},
      {"bitrate index 15", header(3, 1, 15, 0, 0, 0)},
      {"sample-rate index 3", header(3, 1, 9, 3, 0, 0)},
      {"layer 0", header(3, 0, 9, 0, 0, 0)},
      {"MPEG 2.5 II at 8 kHz does not fit a chunk", header(0, 2, 14, 2, 0, 0)},
      {"no sync", {0xFF, 0x1B, 0x90, 0x00}},
  };
  for (const auto& [what, bytes] : cases) {
    SCOPED_TRACE(what);
    EXPECT_FALSE(parse_frame_header(bytes.data()));
  }
}

TEST(FrameHeader, MatchingIgnoresBitrateAndLength) {
  const auto a = parse_frame_header(header(3, 1, 9, 0, 0, 0).data());
  const auto b = parse_frame_header(header(3, 1, 14, 0, 1, 0).data());
  // This header differs from a only in its mode, and that alone fails the match, while b's other
  // bitrate and padding do not.
  const auto mono = parse_frame_header(header(3, 1, 9, 0, 0, 3).data());
  EXPECT_TRUE(a->matches(*b));
  EXPECT_FALSE(a->matches(*mono));
}

}  // namespace
}  // namespace cadenzo
