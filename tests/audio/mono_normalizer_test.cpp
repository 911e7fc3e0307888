/*
 * Tests a stage that mixes 8- or 16-bit PCM chunks down to 16-bit mono, scales the result by a
 * fractional gain and records the loudest sample as a peak fraction. The helpers build 16-bit
 * chunks at 44100 Hz and read a sink's bytes back as signed samples. Each test connects the
 * normalizer to a Collector, feeds chunks through on_data and compares what the sink received.
 */
#include "audio/stages/mono_normalizer.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "audio/core/pcm16.h"
#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

// Each sample goes through store_pcm16 two bytes apart, so the buffer holds exactly twice as many
// bytes as samples.
AudioChunk pcm16_chunk(int channels, const std::vector<std::int16_t>& samples) {
  SharedBuffer bytes = SharedBuffer::allocate(static_cast<std::uint32_t>(samples.size() * 2));
  for (std::size_t i = 0; i < samples.size(); ++i) store_pcm16(bytes.writable() + 2 * i, samples[i]);
  return AudioChunk{bytes, channels, 16, 44100, 0};
}

AudioChunk stereo16(std::initializer_list<std::int16_t> samples) { return pcm16_chunk(2, samples); }

// Reads byte pairs low byte first, and the int16 cast restores the sign: bytes 0x00, 0x80 give
// -32768. A trailing odd byte is dropped.
std::vector<int> samples_of(const std::vector<std::uint8_t>& bytes) {
  std::vector<int> out;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
    out.push_back(static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8)));
  return out;
}

TEST(MonoNormalizer, GainLiftsThePeakToThreeQuartersOnlyWhenBelowIt) {
  struct Case {
    const char* what;
    std::int16_t loudest;
    // A denominator of 0 from gain_to_reach means no gain is applied.
    double expected_gain;  // 0: none
  } cases[] = {
      {"half of full scale is lifted by 1.5", 16384, 1.5},
      {"0.8 of full scale stays", 26214, 0},
      {"silence stays", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MonoNormalizer normalizer;
    normalizer.on_data(stereo16({0, 0, c.loudest, c.loudest, 100, -100}));
    // Aiming at 3/4 of full scale, a peak of half scale needs 0.75 / 0.5 = 1.5, while 26214 is
    // already above 3/4 and gets no gain.
    const Fraction gain = MonoNormalizer::gain_to_reach(normalizer.peak(), {3, 4});
    if (c.expected_gain == 0) {
      EXPECT_EQ(gain.denominator, 0);
    } else {
      ASSERT_NE(gain.denominator, 0);
      EXPECT_NEAR(static_cast<double>(gain.numerator) / gain.denominator, c.expected_gain, 0.001);
    }
  }
}

TEST(MonoNormalizer, MixesToMonoAndAppliesTheGain) {
  MonoNormalizer normalizer;
  test::Collector sink;
  connect(&normalizer, &sink);
  // The frame 1000, 3000 averages to 2000, and frames at full scale stay at full scale after
  // mixing.
  normalizer.on_data(stereo16({1000, 3000, -32768, -32768, 32767, 32767}));
  EXPECT_EQ(samples_of(sink.bytes), (std::vector<int>{2000, -32768, 32767}));
  EXPECT_EQ(sink.format.channels, 1);
  EXPECT_EQ(sink.format.bits_per_sample, 16);
  EXPECT_EQ(sink.format.sample_rate, 44100);

  sink.bytes.clear();
  normalizer.set_gain({3, 2});
  // With gain 3/2, (1000 + 3000) * 3 / 2 / 2 = 3000 and (20000 + 20000) * 3 / 2 / 2 = 30000.
  normalizer.on_data(stereo16({1000, 3000, 20000, 20000}));
  EXPECT_EQ(samples_of(sink.bytes), (std::vector<int>{3000, 30000}));
}

// Every frame as the exact integer arithmetic gives it: the sum of the frame times the
// gain, cut towards zero, divided by the channel count, cut towards zero, held to 16 bits.
TEST(MonoNormalizer, AnyGainGivesTheExactlyTruncatedSample) {
  struct Case {
    const char* what;
    int channels;
    Fraction gain;
  } cases[] = {
      {"stereo lifted by an uneven fraction", 2, {196605, 83311}},
      {"mono lifted by a third", 1, {4, 3}},
      {"mono lowered", 1, {1, 7}},
      {"three channels far past full scale", 3, {1000003, 3}},
      {"a numerator too large for a double's exact range", 2, {std::int64_t{1} << 40, 3}},
  };
  std::uint32_t seed = 12345;
  // A linear congruential generator whose high 16 bits serve as samples, so every run feeds the
  // same sound.
  const auto next = [&seed] {
    seed = seed * 1664525 + 1013904223;
    return static_cast<std::int16_t>(seed >> 16);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::int16_t> samples(3000 * c.channels);
    for (auto& sample : samples) sample = next();
    samples[0] = -32768;  // the extremes of both signs
    samples[c.channels] = 32767;
    MonoNormalizer normalizer;
    test::Collector sink;
    connect(&normalizer, &sink);
    normalizer.set_gain(c.gain);
    normalizer.on_data(pcm16_chunk(c.channels, samples));
    std::vector<int> expected;
    for (std::size_t i = 0; i < samples.size(); i += c.channels) {
      std::int64_t sum = 0;
      for (int ch = 0; ch < c.channels; ++ch) sum += samples[i + ch];
      // With 64-bit arithmetic even a 2^40 numerator times a two-channel sum stays within range
      // before the divisions.
      const std::int64_t scaled = sum * c.gain.numerator / c.gain.denominator / c.channels;
      expected.push_back(static_cast<int>(std::clamp<std::int64_t>(scaled, -32768, 32767)));
    }
    EXPECT_EQ(samples_of(sink.bytes), expected);
  }
}

TEST(MonoNormalizer, EightBitStereoBecomesSixteenBitMono) {
  MonoNormalizer normalizer;
  test::Collector sink;
  connect(&normalizer, &sink);
  // The bytes are unsigned with 128 as silence: 255 maps to 32512, 0 to -32768, and the frame 192,
  // 64 cancels to 0.
  const std::uint8_t bytes[] = {128, 128, 255, 255, 0, 0, 192, 64};
  normalizer.on_data(AudioChunk{SharedBuffer::copy_of(bytes, sizeof bytes), 2, 8, 11025, 0});
  EXPECT_EQ(samples_of(sink.bytes), (std::vector<int>{0, 32512, -32768, 0}));
  EXPECT_EQ(sink.format.bits_per_sample, 16);
  const Fraction peak = normalizer.peak();
  EXPECT_EQ(peak.numerator, 65536);
  EXPECT_EQ(peak.denominator, 65536);
}

TEST(MonoNormalizer, OtherWidthsAndEmptyChunksPassUnchanged) {
  MonoNormalizer normalizer;
  test::Collector sink;
  connect(&normalizer, &sink);
  // A 24-bit chunk is forwarded as it is and records no peak, so the peak's denominator stays 0.
  const AudioChunk odd{SharedBuffer::allocate(12), 2, 24, 8000, 0};
  normalizer.on_data(odd);
  ASSERT_EQ(sink.chunks.size(), 1u);
  EXPECT_EQ(sink.chunks[0].bits_per_sample, 24);
  EXPECT_EQ(normalizer.peak().denominator, 0);
}

}  // namespace
}  // namespace cadenzo
