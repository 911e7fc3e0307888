#include "audio/peaks/peak_track.h"

#include <algorithm>
#include <cmath>

namespace cadenzo {

namespace {

std::uint32_t pack(Peak peak) {
  return static_cast<std::uint16_t>(peak.low) |
         (static_cast<std::uint32_t>(static_cast<std::uint16_t>(peak.high)) << 16);
}

Peak unpack(std::uint32_t value) {
  return {static_cast<std::int16_t>(value & 0xFFFF), static_cast<std::int16_t>(value >> 16)};
}

}  // namespace

PeakTrack::PeakTrack(double seconds, int slots_per_second)
    : seconds_(std::max(seconds, 0.0)),
      rate_(std::max(slots_per_second, 1)),
      slots_(static_cast<std::size_t>(std::ceil(seconds_ * rate_))) {
  for (auto& slot : slots_) slot.store(unknown, std::memory_order_relaxed);
}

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

void PeakTrack::columns(double from, double to, std::span<ColumnPeak> out) const {
  const std::size_t count = out.size();
  if (count == 0) return;
  const double per_column = (to - from) / static_cast<double>(count);
  for (std::size_t c = 0; c < count; ++c) {
    ColumnPeak column;
    const double start = from + per_column * static_cast<double>(c);
    const double end = start + per_column;
    if (end > 0 && start < seconds_ && per_column > 0) {
      auto first = static_cast<std::int64_t>(std::floor(std::max(start, 0.0) * rate_));
      auto last = static_cast<std::int64_t>(std::ceil(std::min(end, seconds_) * rate_));  // exclusive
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

std::vector<Peak> PeakTrack::snapshot() const {
  std::vector<Peak> all(slots_.size());
  for (std::size_t i = 0; i < slots_.size(); ++i) all[i] = unpack(slots_[i].load(std::memory_order_acquire));
  return all;
}

}  // namespace cadenzo
