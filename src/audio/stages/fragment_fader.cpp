/*
 * Applies a raised-cosine fade-in, a fade-out and a level gain to 8- and 16-bit PCM of a fragment
 * whose length is known in advance. `passed_` holds the fragment index of the next frame.
 * `transform` moves it on by each chunk's frame count, and `start_at` sets it under the stage lock
 * when processing starts partway into the fragment. Each frame's gain is `level_` times `gain_at`.
 * Chunks that need scaling are copied first, so the input's buffer is never written.
 */
#include "audio/stages/fragment_fader.h"

#include <algorithm>
#include <cmath>

#include "audio/core/pcm16.h"

namespace cadenzo {

// Each fade is clamped to half the total so the two never overlap. For example, total 100 with
// fade_in 80 gives 50. A level of zero or below becomes 1.0.
FragmentFader::FragmentFader(std::int64_t total, std::int64_t fade_in, std::int64_t fade_out, double level)
    : total_(std::max<std::int64_t>(total, 0)),
      fade_in_(std::clamp<std::int64_t>(fade_in, 0, total_ / 2)),
      fade_out_(std::clamp<std::int64_t>(fade_out, 0, total_ / 2)),
      level_(level > 0 ? level : 1.0) {}

double FragmentFader::gain_at(std::int64_t index) const {
  double gain = 1.0;
  // From 0 at the fragment's first frame and to 0 at its last, the cosine's half between.
  if (index < fade_in_) gain *= 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(index) / static_cast<double>(fade_in_));
  // `left` counts the frames after `index`, so the last frame has `left` 0 and gain 0. Example:
  // fade_out 4, total 10, index 7 gives left 2 and gain 0.5 - 0.5·cos(π/2) = 0.5. Past the end,
  // `left` is negative and clamped to 0, so the gain stays 0.
  const std::int64_t left = total_ - 1 - index;
  if (left < fade_out_)
    gain *= 0.5 - 0.5 * std::cos(M_PI * static_cast<double>(std::max<std::int64_t>(left, 0)) /
                                 static_cast<double>(fade_out_));
  return gain;
}

void FragmentFader::start_at(std::int64_t index) {
  LockGuard guard(sink_lock());
  passed_ = index;
}

AudioChunk FragmentFader::transform(const AudioChunk& input) {
  const std::int64_t frames = input.frames();
  const int bits = input.bits_per_sample;
  if (input.empty() || (bits != 8 && bits != 16) || frames == 0) return input;
  // The counter advances before scaling, so this chunk's frames are fragment frames first to first
  // + frames - 1, and the next chunk continues from there.
  const std::int64_t first = passed_;
  passed_ += frames;
  // Nothing to do in the middle of the fragment.
  if (level_ == 1.0 && first >= fade_in_ && first + frames <= total_ - fade_out_) return input;
  AudioChunk out = input.with_data(SharedBuffer::copy_of(input.data.data(), input.data.length()));
  std::uint8_t* at = out.data.writable();
  const int channels = input.channels;
  for (std::int64_t i = 0; i < frames; ++i) {
    const double gain = level_ * gain_at(first + i);
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) {
        // Unsigned, silence at 128.
        *at = static_cast<std::uint8_t>(std::clamp<long>(std::lround((*at - 128) * gain), -128, 127) + 128);
        at += 1;
        continue;
      }
      // Rounded and then clamped to the signed 16-bit range, so a level above 1 saturates at full
      // scale instead of wrapping.
      store_pcm16(at, static_cast<std::int32_t>(std::clamp<long>(std::lround(load_pcm16(at) * gain), -32768, 32767)));
      at += 2;
    }
  }
  return out;
}

}  // namespace cadenzo
