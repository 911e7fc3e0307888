#include "audio/core/decoder_filter.h"

#include <algorithm>

namespace cadenzo {

void DecoderFilter::on_data(const AudioChunk& chunk) {
  LockGuard guard(sink_lock());
  // A unit that gives no sound (undecodable, or decoded only for its history) is not
  // passed on: an empty chunk downstream would mean the end.
  if (AudioChunk decoded = transform(chunk); !decoded.empty()) emit(*this, decoded);
}

void DecoderFilter::reset() {
  LockGuard guard(sink_lock());
  pending_ = {};
}

AudioChunk DecoderFilter::pull(std::uint32_t max_frames) {
  LockGuard guard(sink_lock());
  while (pending_.empty()) {
    AudioChunk input = fetch(*this, units_for(max_frames));
    if (input.empty()) return {};
    // A unit that does not decode gives an empty result; the next one is fetched.
    pending_ = transform(input);
  }
  const std::uint64_t wanted = std::uint64_t{max_frames} * std::max<std::uint32_t>(pending_.frame_bytes(), 1);
  const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::uint64_t>(wanted, pending_.data.length()));
  AudioChunk result = pending_.with_data(pending_.data.slice(0, n));
  pending_.data = pending_.data.slice(n, pending_.data.length() - n);
  return result;
}

}  // namespace cadenzo
