/*
 * Checks the fader's gain curve by feeding it constant input in chosen chunk sizes and reading
 * each output frame's level from a collector connected after it. Steady input makes every output
 * sample 10000 times that frame's gain, so each expected list is the curve itself.
 */
#include "audio/stages/fragment_fader.h"

#include <gtest/gtest.h>

#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

// `frames` 16-bit frames of a steady 10000 in every channel.
AudioChunk steady(std::uint32_t frames, int channels) {
  SharedBuffer bytes = SharedBuffer::allocate(frames * channels * 2);
  std::uint8_t* out = bytes.writable();
  for (std::uint32_t i = 0; i < frames * channels; ++i) {
    // Little-endian 0x2710, which is 10000, so full gain reads back as 10000 and a level of 2.0 as
    // 20000.
    out[2 * i] = 0x10;
    out[2 * i + 1] = 0x27;
  }
  return AudioChunk{bytes, channels, 16, 8000, 0};
}

// The level of each frame, all channels alike or -1.
std::vector<int> levels(const test::Collector& sink, int channels) {
  std::vector<int> out;
  // A trailing partial frame is skipped; channel 0's little-endian sample is the frame's level,
  // replaced by -1 if another channel differs, so stereo cases also check that every channel gets
  // the same gain.
  for (std::size_t i = 0; i + 2 * channels <= sink.bytes.size(); i += 2 * channels) {
    int level = static_cast<std::int16_t>(sink.bytes[i] | (sink.bytes[i + 1] << 8));
    for (int c = 1; c < channels; ++c) {
      if (static_cast<std::int16_t>(sink.bytes[i + 2 * c] | (sink.bytes[i + 2 * c + 1] << 8)) != level) level = -1;
    }
    out.push_back(level);
  }
  return out;
}

// Half a cosine over four frames: 0, 1/2 - sqrt(2)/4, 1/2, 1/2 + sqrt(2)/4, then full.
TEST(FragmentFader, HalfCosinesAtTheEdgesOfASteadyTone) {
  struct Case {
    const char* what;
    std::int64_t total, fade_in, fade_out;
    std::vector<std::uint32_t> chunks;
    int channels;
    std::vector<int> expected;
    double level = 1.0;
  } cases[] = {
      {"no fades", 6, 0, 0, {6}, 1, std::vector<int>(6, 10000)},
      {"in and out over four frames, across chunks",
       12,
       4,
       4,
       {5, 7},
       1,
       {0, 1464, 5000, 8536, 10000, 10000, 10000, 10000, 8536, 5000, 1464, 0}},
      {"stereo, one frame at a time",
       8,
       4,
       0,
       {1, 1, 1, 1, 1, 1, 1, 1},
       2,
       {0, 1464, 5000, 8536, 10000, 10000, 10000, 10000}},
      {"a fade longer than half the fragment is shortened to half",
       8,
       100,
       0,
       {8},
       1,
       {0, 1464, 5000, 8536, 10000, 10000, 10000, 10000}},
      {"two long fades meet in the middle", 8, 8, 9, {3, 5}, 1, {0, 1464, 5000, 8536, 8536, 5000, 1464, 0}},
      {"a level scales the curve", 6, 2, 0, {6}, 1, {0, 10000, 20000, 20000, 20000, 20000}, 2.0},
      {"a level is held at full scale", 4, 0, 0, {4}, 2, {32767, 32767, 32767, 32767}, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FragmentFader fader(c.total, c.fade_in, c.fade_out, c.level);
    test::Collector sink;
    connect(&fader, &sink);
    // Different chunk lists check that the fader keeps its place across calls: with {5, 7} the
    // fade-out's first value, 8536, falls on the ninth frame, inside the second chunk.
    for (const std::uint32_t frames : c.chunks) fader.on_data(steady(frames, c.channels));
    EXPECT_EQ(levels(sink, c.channels), c.expected);
  }
}

TEST(FragmentFader, EightBitSamplesFadeAroundTheirSilence) {
  FragmentFader fader(8, 4, 0);
  test::Collector sink;
  connect(&fader, &sink);
  SharedBuffer bytes = SharedBuffer::allocate(8);
  bytes.fill(128 + 64);
  fader.on_data(AudioChunk{bytes, 1, 8, 8000, 0});
  // Unsigned 8-bit silence is 128, so the curve scales the 64 above it: 128 + 64 × 0.146, 0.5 and
  // 0.854 rounds to 137, 160 and 183.
  EXPECT_EQ(sink.bytes, (std::vector<std::uint8_t>{128, 137, 160, 183, 192, 192, 192, 192}));
}

}  // namespace
}  // namespace cadenzo
