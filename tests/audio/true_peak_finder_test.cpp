// The true peak found by oversampling only where it can lie, against libebur128's own
// true-peak mode, which oversamples everything.
#include "audio/stages/true_peak_finder.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace cadenzo {
namespace {

struct Signal {
  const char* what;
  int channels;
  int sample_rate;
  std::vector<std::int16_t> samples;  // interleaved
};

std::int16_t clip(double value) {
  return static_cast<std::int16_t>(std::clamp(std::lround(value * 32768), -32768L, 32767L));
}

Signal tone(const char* what, int sample_rate, double frequency, double amplitude, double phase, double seconds = 1.0) {
  Signal signal{what, 1, sample_rate, {}};
  const auto count = static_cast<std::size_t>(seconds * sample_rate);
  for (std::size_t i = 0; i < count; ++i) {
    signal.samples.push_back(
        clip(amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / sample_rate + phase)));
  }
  return signal;
}

// Music-like: a chord under a slow tremolo and bursts of noise, with quiet passages.
Signal music(int channels) {
  Signal signal{channels == 1 ? "chord and noise bursts" : "chord and noise bursts, stereo", channels, 44100, {}};
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, 0.15);
  for (int i = 0; i < 44100 * 3; ++i) {
    const double t = i / 44100.0;
    double value = 0;
    for (const double f : {220.0, 277.0, 330.0, 440.0}) value += 0.12 * std::sin(2 * std::numbers::pi * f * t);
    value *= 0.6 + 0.4 * std::sin(2 * std::numbers::pi * 3 * t);
    if (std::fmod(t, 0.5) < 0.05) value += noise(random);
    if (t > 1.0 && t < 1.5) value *= 0.05;
    for (int c = 0; c < channels; ++c) signal.samples.push_back(clip(c == 0 ? value : value * 0.7));
  }
  return signal;
}

// Samples that follow the signs of the interpolator's weights for the value halfway
// between two samples: that value reaches the gain bound.
Signal worst_case() {
  Signal signal{"worst case for the interpolator", 1, 48000, std::vector<std::int16_t>(48000, 0)};
  constexpr int taps = 49;
  for (int t = 0; t < 12; ++t) {
    const int j = 2 + 4 * t;  // the weights of the middle phase
    const double m = j - (taps - 1) / 2.0;
    const double weight = std::sin(m * std::numbers::pi / 4) / (m * std::numbers::pi / 4);
    signal.samples[static_cast<std::size_t>(20000 - t)] = clip(weight > 0 ? 0.5 : -0.5);
  }
  return signal;
}

double libebur128_true_peak(const Signal& signal) {
  ebur128_state* state = ebur128_init(static_cast<unsigned>(signal.channels),
                                      static_cast<unsigned long>(signal.sample_rate), EBUR128_MODE_TRUE_PEAK);
  ebur128_add_frames_short(state, signal.samples.data(),
                           signal.samples.size() / static_cast<std::size_t>(signal.channels));
  double highest = 0;
  for (int c = 0; c < signal.channels; ++c) {
    double peak = 0;
    ebur128_true_peak(state, static_cast<unsigned>(c), &peak);
    highest = std::max(highest, peak);
  }
  ebur128_destroy(&state);
  return highest;
}

TEST(TruePeakFinder, FindsLibebur128sTruePeakOnEverySignal) {
  Signal stereo{"stereo, the louder peak in the right channel", 2, 44100, {}};
  for (const std::int16_t sample : tone("", 44100, 11025, 0.6, std::numbers::pi / 4).samples) {
    stereo.samples.push_back(static_cast<std::int16_t>(sample / 2));
    stereo.samples.push_back(sample);
  }
  const Signal signals[] = {
      tone("997 Hz", 44100, 997, 0.5, 0),
      tone("a quarter of the rate, between the samples", 44100, 11025, 0.7, std::numbers::pi / 4),
      tone("a quarter of the rate at 96 kHz", 96000, 24000, 0.7, std::numbers::pi / 4),
      tone("a quarter of the rate at 192 kHz", 192000, 48000, 0.7, std::numbers::pi / 4),
      tone("full scale, clipped", 44100, 5000, 1.3, 0.3),
      tone("shorter than a block", 44100, 11025, 0.7, std::numbers::pi / 4, 0.001),
      music(1),
      music(2),
      stereo,
      worst_case(),
      {"silence", 1, 44100, std::vector<std::int16_t>(10000, 0)},
  };
  for (const Signal& signal : signals) {
    SCOPED_TRACE(signal.what);
    TruePeakFinder finder(signal.channels, signal.sample_rate);
    // In uneven pieces, as a stream brings them.
    const std::size_t frames = signal.samples.size() / static_cast<std::size_t>(signal.channels);
    std::size_t done = 0;
    for (std::size_t piece = 1; done < frames; piece = piece * 3 + 1) {
      const std::size_t count = std::min(piece, frames - done);
      finder.add(signal.samples.data() + done * static_cast<std::size_t>(signal.channels), count);
      done += count;
    }
    const double expected = libebur128_true_peak(signal);
    EXPECT_NEAR(finder.true_peak(), expected, 2e-6 + expected * 1e-5);
  }
}

TEST(TruePeakFinder, TheGainBoundHoldsAndIsReached) {
  EXPECT_NEAR(TruePeakFinder::gain_bound(44100), 1.8642, 1e-4);
  EXPECT_NEAR(TruePeakFinder::gain_bound(48000), 1.8642, 1e-4);
  EXPECT_GT(TruePeakFinder::gain_bound(96000), 1.0);
  EXPECT_EQ(TruePeakFinder::gain_bound(192000), 1.0);
  // The worst case: the value between two samples is the bound times the samples' level.
  const Signal worst = worst_case();
  EXPECT_NEAR(libebur128_true_peak(worst) / 0.5, TruePeakFinder::gain_bound(48000), 1e-3);
  // Random signals never pass it: the largest interpolated value over the largest
  // sample of its neighbourhood (here the whole signal).
  std::mt19937 random(11);
  std::uniform_int_distribution<int> level(-20000, 20000);
  for (int round = 0; round < 20; ++round) {
    Signal noise{"noise", 1, 44100, {}};
    for (int i = 0; i < 200; ++i) noise.samples.push_back(static_cast<std::int16_t>(level(random)));
    const double highest = *std::max_element(noise.samples.begin(), noise.samples.end(),
                                             [](int a, int b) { return std::abs(a) < std::abs(b); });
    EXPECT_LE(libebur128_true_peak(noise), std::abs(highest) / 32768.0 * TruePeakFinder::gain_bound(44100));
  }
}

TEST(TruePeakFinder, OversamplesOnlyWhereThePeakCanLie) {
  // A loud moment, then a long stretch too quiet to hold a higher inter-sample peak.
  Signal signal = tone("", 44100, 997, 0.9, 0, 0.1);
  const Signal quiet = tone("", 44100, 997, 0.3, 0, 2.0);
  signal.samples.insert(signal.samples.end(), quiet.samples.begin(), quiet.samples.end());
  TruePeakFinder finder(1, 44100);
  finder.add(signal.samples.data(), signal.samples.size());
  EXPECT_NEAR(finder.true_peak(), libebur128_true_peak(signal), 1e-5);
  EXPECT_LT(finder.oversampled_frames(), 44100 * 0.2);
}

}  // namespace
}  // namespace cadenzo
