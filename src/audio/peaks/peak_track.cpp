/*
 * Keeps each slot as one atomic 32-bit word packing low and high, so scan threads and readers
 * share slots without locks. A reserved word marks unknown slots, and known_ counts the filled
 * ones. Sample and slot conversions go through the span the constructor picks.
 */
#include "audio/peaks/peak_track.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace cadenzo {

namespace {

// {-1, 2} packs to 0x0002FFFF: low in the bottom 16 bits, high in the top.
std::uint32_t pack(Peak peak) {
  return static_cast<std::uint16_t>(peak.low) |
         (static_cast<std::uint32_t>(static_cast<std::uint16_t>(peak.high)) << 16);
}

Peak unpack(std::uint32_t value) {
  return {static_cast<std::int16_t>(value & 0xFFFF), static_cast<std::int16_t>(value >> 16)};
}

// The steps of 1/rate seconds that each slot covers, so that the slots stay within
// max_slots. A length past any real song (beyond 9e18 steps) gets no slots at all.
constexpr std::int64_t no_slots = INT64_MAX;

// E.g. 36000 seconds at 200 a second: 7,200,000 steps over 4,194,304 max slots is 1.72, so a span
// of 2.
std::int64_t span_for(double seconds, int rate) {
  const double steps = std::ceil(seconds * rate);
  if (steps <= static_cast<double>(PeakTrack::max_slots)) return 1;
  if (!(steps < 9.0e18)) return no_slots;
  return static_cast<std::int64_t>(std::ceil(steps / static_cast<double>(PeakTrack::max_slots)));
}

// That span gives ceil(7,200,000 / 2) = 3,600,000 slots.
std::size_t slot_count(double seconds, int rate, std::int64_t span) {
  if (span == no_slots) return 0;
  const double slots = std::ceil(std::ceil(seconds * rate) / static_cast<double>(span));
  return static_cast<std::size_t>(std::min(slots, static_cast<double>(PeakTrack::max_slots)));
}

}  // namespace

// A negative or non-finite length becomes 0 and a rate below 1 becomes 1. Zero seconds gives no
// slots, so the track is already complete.
PeakTrack::PeakTrack(double seconds, int slots_per_second)
    : seconds_(std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0),
      rate_(std::max(slots_per_second, 1)),
      span_(span_for(seconds_, rate_)),
      slots_(slot_count(seconds_, rate_, span_)) {
  for (auto& slot : slots_) slot.store(unknown, std::memory_order_relaxed);
}

// 128 bits keep sample * rate from overflowing. E.g. sample 44100 at 44100 Hz, rate 200, span 1:
// slot 200.
std::int64_t PeakTrack::slot_of_sample(std::int64_t sample, int sample_rate) const {
  const auto wide = static_cast<__int128>(sample) * rate_ / (static_cast<__int128>(std::max(sample_rate, 1)) * span_);
  return static_cast<std::int64_t>(wide);
}

// Rounds up: slot 1 at 44100 Hz, rate 200, span 1 gives 44299 / 200 = 221, since sample 220 still
// lies in slot 0.
std::int64_t PeakTrack::first_sample_of_slot(std::int64_t slot, int sample_rate) const {
  const __int128 per = rate_;
  const __int128 wide = (static_cast<__int128>(slot) * span_ * std::max(sample_rate, 1) + per - 1) / per;
  return static_cast<std::int64_t>(std::min<__int128>(wide, INT64_MAX));
}

// Swapping a reversed pair keeps any stored word from equalling unknown, whose low is above its
// high. The exchange lets known_ count each slot once, however often it is rewritten.
void PeakTrack::set(std::size_t slot, Peak peak) {
  if (slot >= slots_.size()) return;
  if (peak.low > peak.high) std::swap(peak.low, peak.high);
  const std::uint32_t before = slots_[slot].exchange(pack(peak), std::memory_order_release);
  if (before == unknown) known_.fetch_add(1, std::memory_order_relaxed);
}

bool PeakTrack::is_known(std::size_t slot) const {
  return slot < slots_.size() && slots_[slot].load(std::memory_order_acquire) != unknown;
}

Peak PeakTrack::at(std::size_t slot) const {
  if (slot >= slots_.size()) return {};
  const std::uint32_t value = slots_[slot].load(std::memory_order_acquire);
  return value == unknown ? Peak{} : unpack(value);
}

// Each column reads slots from floor(start * per_second) up to ceil(end * per_second), at least
// one, clamped to the track. E.g. rate 200, span 1, [1.0, 1.5) reads slots 200 to 299. A reversed
// or empty range leaves every column unknown.
void PeakTrack::columns(double from, double to, std::span<ColumnPeak> out) const {
  const std::size_t count = out.size();
  if (count == 0) return;
  const double per_column = (to - from) / static_cast<double>(count);
  for (std::size_t c = 0; c < count; ++c) {
    ColumnPeak column;
    const double start = from + per_column * static_cast<double>(c);
    const double end = start + per_column;
    if (end > 0 && start < seconds_ && per_column > 0) {
      const double per_second = static_cast<double>(rate_) / static_cast<double>(span_);
      auto first = static_cast<std::int64_t>(std::floor(std::max(start, 0.0) * per_second));
      auto last = static_cast<std::int64_t>(std::ceil(std::min(end, seconds_) * per_second));  // exclusive
      last = std::max(last, first + 1);
      first = std::clamp<std::int64_t>(first, 0, static_cast<std::int64_t>(slots_.size()));
      last = std::clamp<std::int64_t>(last, 0, static_cast<std::int64_t>(slots_.size()));
      for (std::int64_t s = first; s < last; ++s) {
        const std::uint32_t value = slots_[static_cast<std::size_t>(s)].load(std::memory_order_acquire);
        if (value == unknown) continue;
        const Peak p = unpack(value);
        if (!column.known) {
          column.peak = p;
          column.known = true;
        } else {
          column.peak.low = std::min(column.peak.low, p.low);
          column.peak.high = std::max(column.peak.high, p.high);
        }
      }
    }
    out[c] = column;
  }
}

// Clipped at the track's end; known_ rises once, by the number of slots that were unknown before.
void PeakTrack::assign(std::size_t first_slot, std::span<const Peak> peaks) {
  const std::size_t end = std::min(first_slot + peaks.size(), slots_.size());
  std::size_t newly_known = 0;
  for (std::size_t i = first_slot; i < end; ++i) {
    Peak peak = peaks[i - first_slot];
    if (peak.low > peak.high) std::swap(peak.low, peak.high);
    // No other writer while a whole track is put in: a plain load and store will do.
    if (slots_[i].load(std::memory_order_relaxed) == unknown) ++newly_known;
    slots_[i].store(pack(peak), std::memory_order_relaxed);
  }
  known_.fetch_add(newly_known, std::memory_order_release);
}

// Unknown slots come out as low 32767, high -32768, not the {0, 0} that at() gives.
std::vector<Peak> PeakTrack::snapshot() const {
  std::vector<Peak> all(slots_.size());
  for (std::size_t i = 0; i < slots_.size(); ++i) all[i] = unpack(slots_[i].load(std::memory_order_acquire));
  return all;
}

}  // namespace cadenzo
