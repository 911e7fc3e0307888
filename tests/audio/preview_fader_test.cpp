/*
 * Tests the preview fader, a stage that scales each sample by a linear ramp between a start and an
 * end time. The time is counted from the frames the fader has seen, and the scaled result goes to
 * the next stage. A rate of 10 Hz makes each frame a tenth of a second, so ramp points read
 * straight off frame indices.
 */
#include "audio/stages/preview_fader.h"

#include <gtest/gtest.h>

#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

// `frames` mono 16-bit frames of 10000 at 10 Hz, so a second is ten frames.
AudioChunk constant(std::uint32_t frames) {
  SharedBuffer bytes = SharedBuffer::allocate(frames * 2);
  std::uint8_t* out = bytes.writable();
  for (std::uint32_t i = 0; i < frames; ++i) {
    out[2 * i] = 0x10;
    out[2 * i + 1] = 0x27;
  }
  return AudioChunk{bytes, 1, 16, 10, 0};
}

std::vector<int> levels(const test::Collector& sink) {
  std::vector<int> out;
  // Rebuilds signed little-endian samples from byte pairs; a trailing odd byte is dropped.
  for (std::size_t i = 0; i + 1 < sink.bytes.size(); i += 2) {
    out.push_back(static_cast<std::int16_t>(sink.bytes[i] | (sink.bytes[i + 1] << 8)));
  }
  return out;
}

TEST(PreviewFader, RampsInAndOutBetweenTheTimes) {
  struct Case {
    const char* what;
    double start, end;
    bool fade_in;
    std::vector<int> expected;
  } cases[] = {
      {"no fade", 0, 0, true, std::vector<int>(8, 10000)},
      {"in from 0.2 s to 0.6 s", 0.2, 0.6, true, {0, 0, 0, 2500, 5000, 7500, 10000, 10000}},
      {"out from 0.2 s to 0.6 s", 0.2, 0.6, false, {10000, 10000, 10000, 7500, 5000, 2500, 0, 0}},
  };
  // Fading in from 0.2 s to 0.6 s, frame 3 sits at 0.3 s, giving a gain of (0.3 - 0.2) / 0.4 =
  // 0.25, so 2500.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PreviewFader fader;
    test::Collector sink;
    connect(&fader, &sink);
    fader.set_fade(c.start, c.end, c.fade_in);
    // Two buffers: the ramp runs across the boundary.
    fader.on_data(constant(3));
    fader.on_data(constant(5));
    EXPECT_EQ(levels(sink), c.expected);
    EXPECT_EQ(fader.frames(), 8);
    EXPECT_DOUBLE_EQ(fader.elapsed_seconds(), 0.8);
  }
}

TEST(PreviewFader, EightBitSamplesScaleAroundTheirMiddle) {
  PreviewFader fader;
  test::Collector sink;
  connect(&fader, &sink);
  fader.set_fade(0, 0.4, true);
  // Unsigned 8-bit with the middle at 128: frame 1 at gain 0.25 gives 128 + 25 = 153, and frame 2
  // (28, which is -100) at 0.5 gives 128 - 50 = 78.
  const std::uint8_t bytes[] = {228, 228, 28, 28, 228};
  fader.on_data(AudioChunk{SharedBuffer::copy_of(bytes, sizeof bytes), 1, 8, 10, 0});
  EXPECT_EQ(sink.bytes, (std::vector<std::uint8_t>{128, 153, 78, 53, 228}));
}

TEST(PreviewFader, TheSourceBufferIsNotChangedInPlace) {
  PreviewFader fader;
  test::Collector sink;
  connect(&fader, &sink);
  fader.set_fade(0, 1, true);
  const AudioChunk input = constant(4);
  fader.on_data(input);
  // The input keeps its first byte while the output's first sample is ramped to 0.
  EXPECT_EQ(input.data.data()[0], 0x10);
  EXPECT_EQ(levels(sink)[0], 0);
}

TEST(PreviewFader, ResettingStartsTheCountAgain) {
  PreviewFader fader;
  fader.set_fade(0, 0.4, true);
  fader.on_data(constant(6));
  // After the reset the count starts at 0 s again, so two frames get gains 0 and 0.25.
  fader.reset_frames();
  test::Collector sink;
  connect(&fader, &sink);
  fader.on_data(constant(2));
  EXPECT_EQ(levels(sink), (std::vector<int>{0, 2500}));
}

}  // namespace
}  // namespace cadenzo
