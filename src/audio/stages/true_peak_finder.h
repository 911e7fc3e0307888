#pragma once
// The true peak of 16-bit PCM as libebur128 measures it (the highest sample, or the
// highest value of its polyphase interpolator: a 49-tap Hann-windowed sinc, 4x below
// 96 kHz, 2x below 192 kHz, none above), found at a fraction of the cost: a block is
// oversampled only when the samples that make its interpolated values could lift one
// above the highest peak found so far (in any channel).
// The bound: an interpolated value is a weighted sum of the twelve samples before it,
// so it exceeds the largest of them by at most the sum of the weights' magnitudes, the
// interpolator's gain bound (1.864, +5.41 dB, at 4x). A signal whose samples follow the
// signs of the weights reaches it; ordinary sound stays far below.
// One thread at a time.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace cadenzo {

class TruePeakFinder {
 public:
  TruePeakFinder(int channels, int sample_rate);

  // Interleaved frames of the channels given.
  void add(const std::int16_t* samples, std::size_t frames);
  // The highest of any channel so far, as a fraction of full scale (1.0 is 0 dBTP).
  double true_peak() const;

  // How far an interpolated value can pass the samples it is made from, at that rate.
  static double gain_bound(int sample_rate);
  // The frames oversampled so far, of those added: how much work the bound saved.
  std::uint64_t oversampled_frames() const { return oversampled_; }

  static constexpr int block_frames = 64;

 private:
  // The most samples one interpolated value is made of (at 2x; 12 at 4x).
  static constexpr int max_taps = 24;
  struct Channel {
    // The samples before the current block, oldest first, as the interpolator reads them.
    std::array<float, max_taps - 1> history{};
    int history_peak = 0;  // the largest |sample| among the last taps_ - 1
  };
  // One block of one channel: its samples, `stride` apart.
  void add_block(Channel& channel, const std::int16_t* samples, int count, int stride);

  int channels_;
  // The interpolator's phases other than the samples themselves: weights for the
  // sample `index` before (0 is the newest).
  std::vector<std::array<float, max_taps>> phases_;
  int taps_ = 1;
  float bound_ = 0;  // gain_bound() with room for rounding
  std::vector<Channel> state_;
  float highest_ = 0;  // of every channel, samples and interpolated values alike
  std::uint64_t oversampled_ = 0;
};

}  // namespace cadenzo
