#include "audio/stages/loudness_meter.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace cadenzo {

struct LoudnessMeter::State {
  ebur128_state* meter = nullptr;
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
  if (channels_ == 0) {
    channels_ = input.channels;
    sample_rate_ = input.sample_rate;
    // The histogram keeps memory fixed however long the sound is.
    state_ = std::make_unique<State>();
    state_->meter = ebur128_init(static_cast<unsigned>(channels_), static_cast<unsigned long>(sample_rate_),
                                 EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK | EBUR128_MODE_HISTOGRAM);
  }
  if (state_ && state_->meter && input.channels == channels_ && input.sample_rate == sample_rate_) {
    ebur128_add_frames_short(state_->meter, reinterpret_cast<const short*>(input.data.data()), input.frames());
  }
  return input;
}

double LoudnessMeter::integrated() { return integrated_of({this}); }

double LoudnessMeter::integrated_of(const std::vector<LoudnessMeter*>& parts) {
  std::vector<ebur128_state*> states;
  std::vector<std::unique_ptr<LockGuard>> guards;
  for (LoudnessMeter* part : parts) {
    guards.push_back(std::make_unique<LockGuard>(part->sink_lock()));
    if (part->state_ && part->state_->meter) states.push_back(part->state_->meter);
  }
  double loudness = -std::numeric_limits<double>::infinity();
  if (states.empty() || ebur128_loudness_global_multiple(states.data(), states.size(), &loudness) != EBUR128_SUCCESS) {
    return -std::numeric_limits<double>::infinity();
  }
  return std::isfinite(loudness) ? loudness : -std::numeric_limits<double>::infinity();
}

double LoudnessMeter::true_peak() {
  LockGuard guard(sink_lock());
  double highest = 0;
  for (int c = 0; state_ && state_->meter && c < channels_; ++c) {
    double peak = 0;
    if (ebur128_true_peak(state_->meter, static_cast<unsigned>(c), &peak) == EBUR128_SUCCESS) highest = std::max(highest, peak);
  }
  return highest;
}

}  // namespace cadenzo
