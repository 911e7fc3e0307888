/*
 * Feeds each 16-bit chunk to a libebur128 state and to a TruePeakFinder, then passes the chunk on
 * unchanged. Both are created from the first valid chunk, whose channel count and rate then hold;
 * later chunks that differ are not measured. `integrated_of` locks every part and asks libebur128
 * for the gated loudness of all their states together.
 */
#include "audio/stages/loudness_meter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "audio/stages/true_peak_finder.h"

namespace cadenzo {

struct LoudnessMeter::State {
  State(int channels, int sample_rate) : peak(channels, sample_rate) {}
  ebur128_state* meter = nullptr;
  // libebur128's own true-peak mode oversamples every sample; this finds the same peak
  // oversampling only where it can lie.
  TruePeakFinder peak;
  // The meter is destroyed only if `ebur128_init` returned one.
  ~State() {
    if (meter) ebur128_destroy(&meter);
  }
};

LoudnessMeter::LoudnessMeter() = default;

LoudnessMeter::~LoudnessMeter() {
  LockGuard guard(sink_lock());
  state_.reset();
}

AudioChunk LoudnessMeter::transform(const AudioChunk& input) {
  if (input.empty() || input.bits_per_sample != 16 || input.channels <= 0 || input.sample_rate <= 0) return input;
  // `channels_` of 0 marks that no chunk has been seen. If `ebur128_init` fails, `meter` stays
  // null and `channels_` is already set, so no later chunk is measured.
  if (channels_ == 0) {
    channels_ = input.channels;
    sample_rate_ = input.sample_rate;
    // The histogram keeps memory fixed however long the sound is.
    state_ = std::make_unique<State>(channels_, sample_rate_);
    state_->meter = ebur128_init(static_cast<unsigned>(channels_), static_cast<unsigned long>(sample_rate_),
                                 EBUR128_MODE_I | EBUR128_MODE_HISTOGRAM);
  }
  if (state_ && state_->meter && input.channels == channels_ && input.sample_rate == sample_rate_) {
    const auto* samples = reinterpret_cast<const std::int16_t*>(input.data.data());
    ebur128_add_frames_short(state_->meter, samples, input.frames());
    state_->peak.add(samples, input.frames());
  }
  return input;
}

double LoudnessMeter::integrated() { return integrated_of({this}); }

double LoudnessMeter::integrated_of(const std::vector<LoudnessMeter*>& parts) {
  std::vector<ebur128_state*> states;
  // The guards live until the function returns, so every part stays locked while libebur128 reads
  // its state.
  std::vector<std::unique_ptr<LockGuard>> guards;
  for (LoudnessMeter* part : parts) {
    guards.push_back(std::make_unique<LockGuard>(part->sink_lock()));
    if (part->state_ && part->state_->meter) states.push_back(part->state_->meter);
  }
  double loudness = -std::numeric_limits<double>::infinity();
  // Returns minus infinity when there is no state or the call fails. A non-finite result, as from
  // silence that is gated out, is also reported as minus infinity.
  if (states.empty() || ebur128_loudness_global_multiple(states.data(), states.size(), &loudness) != EBUR128_SUCCESS) {
    return -std::numeric_limits<double>::infinity();
  }
  return std::isfinite(loudness) ? loudness : -std::numeric_limits<double>::infinity();
}

double LoudnessMeter::true_peak() {
  LockGuard guard(sink_lock());
  // Returns 0 when nothing has been measured.
  return state_ && state_->meter ? state_->peak.true_peak() : 0;
}

}  // namespace cadenzo
