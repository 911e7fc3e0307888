/*
 * Builds the polyphase weights of a 49-tap Hann-windowed sinc for 4x, 2x or no oversampling, and
 * `add` feeds interleaved samples per channel in blocks of 64 frames. Each channel keeps its last
 * `max_taps - 1` samples so filtering runs on across blocks. A block is interpolated only when its
 * own peak and its history's peak, times the gain bound, could pass `highest_`, which is shared by
 * all channels.
 */
#include "audio/stages/true_peak_finder.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cadenzo {
namespace {

constexpr int filter_taps = 49;

// 4, 2 or 1: how many values the interpolator makes of each sample.
int oversampling(int sample_rate) { return sample_rate < 96000 ? 4 : sample_rate < 192000 ? 2 : 1; }

// The prototype filter's weight `j` for that oversampling (libebur128's design).
double weight(int j, int factor) {
  // `m` is the distance from the centre tap. At m = 0 (j = 24) the sinc's limit, 1, is used. The
  // sinc's cutoff is 1/factor.
  const double m = j - (filter_taps - 1) / 2.0;
  double c = 1.0;
  if (std::abs(m) > 1e-6) c = std::sin(m * std::numbers::pi / factor) / (m * std::numbers::pi / factor);
  // The Hann window is 0 at taps 0 and 48.
  return c * 0.5 * (1 - std::cos(2 * std::numbers::pi * j / (filter_taps - 1)));
}

}  // namespace

double TruePeakFinder::gain_bound(int sample_rate) {
  const int factor = oversampling(sample_rate);
  double bound = 1.0;  // the samples themselves
  // Phase 0 is skipped because its values are the samples themselves, which the bound's starting
  // value of 1 covers. The bound is the largest per-phase sum of |weights|.
  for (int phase = 1; phase < factor; ++phase) {
    double sum = 0;
    for (int j = phase; j < filter_taps; j += factor) sum += std::abs(weight(j, factor));
    bound = std::max(bound, sum);
  }
  return bound;
}

TruePeakFinder::TruePeakFinder(int channels, int sample_rate)
    : channels_(std::max(channels, 1)), state_(static_cast<std::size_t>(std::max(channels, 1))) {
  const int factor = oversampling(sample_rate);
  for (int phase = 1; phase < factor; ++phase) {
    std::array<float, max_taps> weights{};
    // Weight j of phase j % factor applies to the sample j / factor before the newest.
    for (int j = phase; j < filter_taps; j += factor) {
      // At 4x the highest j of a phase is 45, 46 or 47, all giving index 11, so `taps_` becomes
      // 12. At 2x, j = 47 gives 23, so `taps_` is 24, which is `max_taps`. At 1x there are no
      // phases and `taps_` stays 1.
      weights[static_cast<std::size_t>(j / factor)] = static_cast<float>(weight(j, factor));
      taps_ = std::max(taps_, j / factor + 1);
    }
    phases_.push_back(weights);
  }
  // The bound is widened slightly so that float rounding cannot skip a block that could reach a
  // new peak.
  bound_ = static_cast<float>(gain_bound(sample_rate) * (1 + 1e-5));
}

void TruePeakFinder::add(const std::int16_t* samples, std::size_t frames) {
  for (std::size_t first = 0; first < frames; first += block_frames) {
    // The last block may be shorter than `block_frames`.
    const int count = static_cast<int>(std::min<std::size_t>(block_frames, frames - first));
    for (int c = 0; c < channels_; ++c) {
      // Starts at channel c of frame `first`; a stride of `channels_` steps through that channel
      // only.
      add_block(state_[static_cast<std::size_t>(c)],
                samples + first * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(c), count, channels_);
    }
  }
}

void TruePeakFinder::add_block(Channel& channel, const std::int16_t* samples, int count, int stride) {
  constexpr int kept = max_taps - 1;
  // The history, then the block, as floats of full scale 1.0.
  std::array<float, kept + block_frames> line{};
  std::copy(channel.history.begin(), channel.history.end(), line.begin());
  int block_peak = 0;
  for (int i = 0; i < count; ++i) {
    const int sample = samples[static_cast<std::ptrdiff_t>(i) * stride];
    block_peak = std::max(block_peak, std::abs(sample));
    line[kept + static_cast<std::size_t>(i)] = static_cast<float>(sample) / 32768.0f;
  }
  // The raw sample peak is counted whether or not the block is interpolated.
  highest_ = std::max(highest_, static_cast<float>(block_peak) / 32768.0f);
  // No interpolated value can exceed the largest sample feeding it times the bound. If that reach
  // is not above `highest_`, the block is not filtered.
  const float reach = static_cast<float>(std::max(block_peak, channel.history_peak)) / 32768.0f * bound_;
  if (!phases_.empty() && reach > highest_) {
    oversampled_ += static_cast<std::uint64_t>(count);
    float highest = highest_;
    for (const auto& weights : phases_) {
      std::array<float, block_frames> out{};
      for (int t = 0; t < taps_; ++t) {
        const float w = weights[static_cast<std::size_t>(t)];
        // `in[i]` is the sample t before block sample i. Since t is at most 23, it never reaches
        // before the start of `line`. Outputs past `count` read zeros and are ignored below.
        const float* in = line.data() + kept - t;
        for (int i = 0; i < block_frames; ++i) out[static_cast<std::size_t>(i)] += w * in[i];
      }
      for (int i = 0; i < count; ++i) highest = std::max(highest, std::abs(out[static_cast<std::size_t>(i)]));
    }
    highest_ = highest;
  }
  // The newest samples become the history.
  std::copy(line.begin() + count, line.begin() + count + kept, channel.history.begin());
  float history_peak = 0;
  // Only the last `taps_ - 1` entries feed the next block's values, so only they bound its reach.
  for (auto it = channel.history.end() - (taps_ - 1); it != channel.history.end(); ++it)
    history_peak = std::max(history_peak, std::abs(*it));
  channel.history_peak = static_cast<int>(history_peak * 32768.0f);
}

double TruePeakFinder::true_peak() const { return highest_; }

}  // namespace cadenzo
