#pragma once
// A song's waveform at a fixed resolution: for each slot of span/rate seconds, the
// lowest and highest sample of the mono mix-down (16-bit scale). Slots fill in any
// order while a scan runs (several threads may write, each its own slots) and are read
// at any time, lock-free: a slot not scanned yet reads as unknown. The track never
// takes more than max_bytes, whatever the song's length: a song too long for `rate`
// slots a second gets slots of `span` of those each (a 10-hour song at 200 a second:
// slots of two, 14.4 MB), so a length a damaged header claims costs no more either.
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
  // The most the slots take.
  static constexpr std::size_t max_bytes = std::size_t{16} << 20;
  static constexpr std::size_t max_slots = max_bytes / sizeof(std::uint32_t);

  // Slots for `seconds` of sound at `slots_per_second`, or at a whole fraction of it
  // where that would take more than max_slots.
  PeakTrack(double seconds, int slots_per_second);

  double seconds() const { return seconds_; }
  // The finest resolution asked for; each slot covers slot_span() of its steps.
  int slots_per_second() const { return rate_; }
  std::int64_t slot_span() const { return span_; }
  std::size_t size() const { return slots_.size(); }
  // The slot of a sample, and the first sample of a slot, of a song at `sample_rate`:
  // sample s lies in slot floor(s * rate / (sample_rate * span)).
  std::int64_t slot_of_sample(std::int64_t sample, int sample_rate) const;
  std::int64_t first_sample_of_slot(std::int64_t slot, int sample_rate) const;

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
  const std::int64_t span_;
  std::vector<std::atomic<std::uint32_t>> slots_;
  std::atomic<std::size_t> known_{0};
};

}  // namespace cadenzo
