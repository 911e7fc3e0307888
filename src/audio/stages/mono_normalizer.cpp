#include "audio/stages/mono_normalizer.h"

#include <algorithm>
#include <cstdlib>

#include "audio/core/pcm16.h"

namespace cadenzo {
namespace {

// a/b > c/d for b > 0 and d >= 0, where c/0 counts as 0.
bool greater(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
  if (d == 0) return a > 0;
  return a * d > c * b;
}

// Sums below 2^53 / |numerator| times the numerator are exact in a double, and so is
// the truncated quotient of their division: a quotient that is not whole lies at least
// 1/denominator from the next whole number, more than the division's rounding error.
constexpr std::int64_t exact_in_double = std::int64_t{1} << 53;

// Stores scale(sum) / channels for each sum. One and two channels get loops of their
// own: a division by a constant is a multiply, by a variable the slowest step here.
template <typename Scale>
void store_means(std::uint8_t* to, const std::int32_t* sums, std::size_t count, int channels, Scale scale) {
  if (channels == 1) {
    for (std::size_t i = 0; i < count; ++i) store_pcm16(to + 2 * i, scale(sums[i]));
  } else if (channels == 2) {
    for (std::size_t i = 0; i < count; ++i) store_pcm16(to + 2 * i, scale(sums[i]) / 2);
  } else {
    for (std::size_t i = 0; i < count; ++i) store_pcm16(to + 2 * i, scale(sums[i]) / channels);
  }
}

}  // namespace

Fraction MonoNormalizer::peak() {
  LockGuard guard(sink_lock());
  return peak_;
}

std::uint64_t MonoNormalizer::frames() {
  LockGuard guard(sink_lock());
  return frames_;
}

void MonoNormalizer::set_gain(Fraction gain) {
  LockGuard guard(sink_lock());
  gain_ = gain;
}

Fraction MonoNormalizer::gain_to_reach(Fraction peak, Fraction target) {
  if (peak.denominator == 0 || peak.numerator == 0) return {};
  if (!greater(target.numerator, target.denominator, peak.numerator, peak.denominator)) return {};
  return {target.numerator * peak.denominator, target.denominator * peak.numerator};
}

void MonoNormalizer::mix(const AudioChunk& input) {
  const std::uint32_t count = input.frames();
  const int channels = input.channels;
  const std::uint32_t frame_bytes = input.frame_bytes();
  const std::uint8_t* from = input.data.data();
  sums_.resize(count);
  std::int32_t* sums = sums_.data();
  if (input.bits_per_sample == 8) {
    for (std::uint32_t i = 0; i < count; ++i, from += frame_bytes) {
      std::int32_t sum = 0;
      for (int c = 0; c < channels; ++c) sum += std::int32_t{from[c]} * 256 - 32768;
      sums[i] = sum;
    }
  } else if (channels == 1) {
    for (std::uint32_t i = 0; i < count; ++i) sums[i] = load_pcm16(from + 2 * i);
  } else if (channels == 2) {
    for (std::uint32_t i = 0; i < count; ++i) sums[i] = load_pcm16(from + 4 * i) + load_pcm16(from + 4 * i + 2);
  } else {
    for (std::uint32_t i = 0; i < count; ++i, from += frame_bytes) {
      std::int32_t sum = 0;
      for (int c = 0; c < channels; ++c) sum += load_pcm16(from + 2 * c);
      sums[i] = sum;
    }
  }
}

void MonoNormalizer::measure(int channels) {
  std::int32_t low = 0, high = 0;
  for (const std::int32_t sum : sums_) {
    low = std::min(low, sum);
    high = std::max(high, sum);
  }
  // Each sign against its own full scale.
  const Fraction loudest[] = {{high, std::int64_t{channels} * 32767},
                              {-std::int64_t{low}, std::int64_t{channels} * 32768}};
  for (const Fraction& level : loudest) {
    if (greater(level.numerator, level.denominator, peak_.numerator, peak_.denominator)) peak_ = level;
  }
  loudest_sum_ = std::max<std::int64_t>(high, -std::int64_t{low});
}

void MonoNormalizer::write_mono(std::uint8_t* to, int channels) const {
  const std::size_t count = sums_.size();
  const std::int32_t* sums = sums_.data();
  const std::int64_t numerator = gain_.numerator, denominator = gain_.denominator;
  if (denominator == 0) {
    store_means(to, sums, count, channels, [](std::int32_t sum) { return sum; });
    return;
  }
  const std::int64_t lowest = -std::int64_t{32768} * channels, highest = std::int64_t{32767} * channels;
  if (std::llabs(denominator) < exact_in_double &&
      (loudest_sum_ == 0 || std::llabs(numerator) < exact_in_double / loudest_sum_)) {
    const auto n = static_cast<double>(numerator), d = static_cast<double>(denominator);
    const auto low = static_cast<double>(lowest), high = static_cast<double>(highest);
    // The cast truncates towards zero, as the integer division does.
    store_means(to, sums, count, channels, [=](std::int32_t sum) {
      return static_cast<std::int32_t>(std::clamp(static_cast<double>(sum) * n / d, low, high));
    });
    return;
  }
  store_means(to, sums, count, channels, [=](std::int32_t sum) {
    return static_cast<std::int32_t>(std::clamp(std::int64_t{sum} * numerator / denominator, lowest, highest));
  });
}

AudioChunk MonoNormalizer::transform(const AudioChunk& input) {
  const int channels = input.channels;
  const int bits = input.bits_per_sample;
  if (input.empty() || channels <= 0 || (bits != 8 && bits != 16)) return input;
  const std::uint32_t count = input.frames();
  if (count == 0) return {};
  mix(input);
  measure(channels);
  SharedBuffer out = SharedBuffer::allocate(count * 2);
  write_mono(out.writable(), channels);
  frames_ += count;
  return AudioChunk{std::move(out), 1, 16, input.sample_rate, 0};
}

}  // namespace cadenzo
