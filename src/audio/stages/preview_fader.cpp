/*
 * Multiplies samples by a gain that ramps linearly between `start_` and `end_` seconds, counting
 * frames since the last `set_fade` or `reset_frames`. Settings and counter share the stage lock
 * with `transform`. `transform` turns the two times into frame indices at the chunk's rate, passes
 * chunks lying wholly outside the ramp unchanged (still counting them), and scales the rest frame
 * by frame.
 */
#include "audio/stages/preview_fader.h"

#include <algorithm>

#include "audio/core/pcm16.h"

namespace cadenzo {
namespace {

// A ratio of integers, so scaling stays in integer arithmetic.
struct Gain {
  std::int64_t numerator, denominator;
};

template <typename Sample>
void scale_frame(std::uint8_t* frame, int channels, Gain gain);

template <>
void scale_frame<std::int16_t>(std::uint8_t* frame, int channels, Gain gain) {
  for (int c = 0; c < channels; ++c, frame += 2) {
    const std::int64_t sample = load_pcm16(frame);
    // The 64-bit product is divided with truncation toward zero, then clamped to the 16-bit range.
    store_pcm16(frame, static_cast<std::int32_t>(
                           std::clamp<std::int64_t>(sample * gain.numerator / gain.denominator, -32768, 32767)));
  }
}

template <>
void scale_frame<std::uint8_t>(std::uint8_t* frame, int channels, Gain gain) {
  for (int c = 0; c < channels; ++c) {
    // Unsigned 8-bit samples are centred on 128 before scaling. Example: 200 at gain 1/2 becomes
    // 72·1/2 + 128 = 164.
    const std::int64_t centred = std::int64_t{frame[c]} - 128;
    frame[c] =
        static_cast<std::uint8_t>(std::clamp<std::int64_t>(centred * gain.numerator / gain.denominator + 128, 0, 255));
  }
}

}  // namespace

void PreviewFader::set_fade(double start, double end, bool fade_in) {
  LockGuard guard(sink_lock());
  start_ = start;
  end_ = end;
  fade_in_ = fade_in;
  frames_ = 0;
}

void PreviewFader::reset_frames() {
  LockGuard guard(sink_lock());
  frames_ = 0;
}

std::int64_t PreviewFader::frames() {
  LockGuard guard(sink_lock());
  return frames_;
}

double PreviewFader::elapsed_seconds() {
  LockGuard guard(sink_lock());
  return sample_rate_ > 0 ? static_cast<double>(frames_) / sample_rate_ : 0.0;
}

AudioChunk PreviewFader::transform(const AudioChunk& input) {
  const std::uint32_t count = input.frames();
  if ((input.bits_per_sample != 8 && input.bits_per_sample != 16) || count == 0) return input;
  sample_rate_ = input.sample_rate;
  // Seconds times rate, truncated. Example: 44100 Hz, start 1.0, end 2.5 gives u 44100 and f
  // 110250.
  const auto u = static_cast<std::int64_t>(sample_rate_ * start_);
  const auto f = static_cast<std::int64_t>(sample_rate_ * end_);
  // A fade-in already past its end, or a fade-out whose start lies beyond this chunk, needs no
  // scaling.
  if ((fade_in_ && frames_ >= f) || (!fade_in_ && u >= frames_ + count)) {
    frames_ += count;
    return input;
  }
  AudioChunk output = input;
  std::uint8_t* frame = output.data.writable();
  const std::uint32_t frame_bytes = input.frame_bytes();
  for (std::uint32_t i = 0; i < count; ++i, frame += frame_bytes, ++frames_) {
    const std::int64_t m = frames_;
    Gain gain{1, 1};
    // Checked first, so the ramp branch runs only for u < m < f, where the denominator f - u is
    // positive even when start equals end.
    if (m >= f) {
      gain = {fade_in_ ? 1 : 0, 1};
    } else if (u < m) {
      // Example with u 44100 and f 110250: a fade-in at m 77175 gives 33075/66150, one half. A
      // fade-out uses f - m, which falls to 0 at f.
      gain = {fade_in_ ? m - u : f - m, f - u};
    } else {
      // Before the start, a fade-in is silent and a fade-out is at full gain.
      gain = {fade_in_ ? 0 : 1, 1};
    }
    // Frames at unit gain are left as they are.
    if (gain.numerator == gain.denominator) continue;
    if (input.bits_per_sample == 16) {
      scale_frame<std::int16_t>(frame, input.channels, gain);
    } else {
      scale_frame<std::uint8_t>(frame, input.channels, gain);
    }
  }
  return output;
}

}  // namespace cadenzo
