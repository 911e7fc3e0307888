#include "audio/stages/mono_normalizer.h"

#include <algorithm>
#include <cstdlib>

namespace cadenzo {
namespace {

// a/b > c/d for b > 0 and d >= 0, where c/0 counts as 0.
bool greater(std::int64_t a, std::int64_t b, std::int64_t c, std::int64_t d) {
  if (d == 0) return a > 0;
  return a * d > c * b;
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

AudioChunk MonoNormalizer::transform(const AudioChunk& input) {
  const int channels = input.channels;
  const int bits = input.bits_per_sample;
  if (input.empty() || channels <= 0 || (bits != 8 && bits != 16)) return input;
  const std::uint32_t count = input.frames();
  const std::uint32_t frame_bytes = input.frame_bytes();
  SharedBuffer out = SharedBuffer::allocate(count * 2);
  if (count == 0) return {};
  frames_ += count;
  std::uint8_t* to = out.writable();
  const std::uint8_t* from = input.data.data();
  for (std::uint32_t i = 0; i < count; ++i, from += frame_bytes, to += 2) {
    std::int64_t sum = 0;
    if (bits == 16) {
      for (int c = 0; c < channels; ++c) sum += static_cast<std::int16_t>(from[2 * c] | (from[2 * c + 1] << 8));
    } else {
      for (int c = 0; c < channels; ++c) sum += std::int64_t{from[c]} * 256 - 32768;
    }
    const std::int64_t full = std::int64_t{channels} * (sum < 0 ? 32768 : 32767);
    const std::int64_t level = std::llabs(sum);
    if (greater(level, full, peak_.numerator, peak_.denominator)) peak_ = {level, full};
    if (gain_.denominator != 0) sum = sum * gain_.numerator / gain_.denominator;
    const auto sample = static_cast<std::int16_t>(std::clamp<std::int64_t>(sum / channels, -32768, 32767));
    const auto u = static_cast<std::uint16_t>(sample);
    to[0] = static_cast<std::uint8_t>(u & 0xFF);
    to[1] = static_cast<std::uint8_t>(u >> 8);
  }
  return AudioChunk{std::move(out), 1, 16, input.sample_rate, 0};
}

}  // namespace cadenzo
