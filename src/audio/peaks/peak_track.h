#pragma once
// A song's waveform at a fixed resolution: for each slot of 1/rate seconds, the lowest
// and highest sample of the mono mix-down (16-bit scale). Slots fill in any order
// while a scan runs (several threads may write, each its own slots) and are read at
// any time, lock-free: a slot not scanned yet reads as unknown.
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace cadenzo {

struct Peak {
  std::int16_t low = 0;
  std::int16_t high = 0;
};

// A column's worth of the waveform: the extremes of the slots it covers, and whether
// any of them is known yet.
struct ColumnPeak {
  Peak peak;
  bool known = false;
};

class PeakTrack {
 public:
  // Slots for `seconds` of sound at `slots_per_second`.
  PeakTrack(double seconds, int slots_per_second);

  double seconds() const { return seconds_; }
  int slots_per_second() const { return rate_; }
  std::size_t size() const { return slots_.size(); }

  // Writers: one slot's extremes. Any thread.
  void set(std::size_t slot, Peak peak);
  bool is_known(std::size_t slot) const;
  Peak at(std::size_t slot) const;  // {0, 0} while unknown
  // How many slots are known.
  std::size_t known_count() const { return known_.load(std::memory_order_relaxed); }
  bool complete() const { return known_count() == size(); }

  // Readers: `out.size()` columns evenly over [from, to) seconds; columns outside the
  // song or not scanned yet are unknown. Any thread.
  void columns(double from, double to, std::span<ColumnPeak> out) const;

  // Many slots at once, from `first_slot` on (a track read back, no scan writing
  // meanwhile).
  void assign(std::size_t first_slot, std::span<const Peak> peaks);

  // All slots as stored, for the cache (unknown slots included).
  std::vector<Peak> snapshot() const;

 private:
  static constexpr std::uint32_t unknown = 0x80007FFFu;  // low 0x7FFF above high 0x8000
  const double seconds_;
  const int rate_;
  std::vector<std::atomic<std::uint32_t>> slots_;
  std::atomic<std::size_t> known_{0};
};

}  // namespace cadenzo
