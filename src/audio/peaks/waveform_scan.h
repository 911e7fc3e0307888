#pragma once
// The background scan that fills a song's PeakTrack. The song is cut into parts at
// slot boundaries, each scanned on a thread of its own from a file opened for it:
// the reader's own seek (an MP3's frame index with the pre-roll its decoder needs, a
// WAV's blocks, the others' seek points) takes it to the part, so the parts' slots
// join exactly. Long songs use every processor the process may run on (its CPU
// affinity counts); short ones one thread. Cancelling (or destroying the scan) stops
// every thread within one step of decoding. Any thread may read the track meanwhile.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "audio/peaks/peak_track.h"
#include "base/wide_string.h"

namespace cadenzo {

class WaveformScan {
 public:
  // `sample_count` and `sample_rate` as the song's reader gives them. `finished` (may be
  // empty) is called on a scan thread once every slot is known, not after a cancel.
  WaveformScan(WString path, std::shared_ptr<PeakTrack> track, std::int64_t sample_count, int sample_rate,
               std::function<void()> finished = {});
  ~WaveformScan();
  WaveformScan(const WaveformScan&) = delete;
  WaveformScan& operator=(const WaveformScan&) = delete;

  // Asks every thread to stop and waits for them.
  void cancel();
  bool done() const { return parts_left_.load() == 0; }
  const std::shared_ptr<PeakTrack>& track() const { return track_; }

  // Songs at least this long are scanned in parts, one a processor.
  static constexpr double parallel_from_seconds = 60;

 private:
  void scan_part(std::int64_t first_slot, std::int64_t end_slot);

  const WString path_;
  const std::shared_ptr<PeakTrack> track_;
  const std::int64_t sample_count_;
  const int sample_rate_;
  std::function<void()> finished_;
  std::atomic<bool> stop_{false};
  std::atomic<int> parts_left_{0};
  std::vector<std::thread> threads_;
};

// The slots a waveform of the song gets per second, up to about 5.8 hours; a longer
// song gets fewer (PeakTrack::max_bytes).
inline constexpr int waveform_slots_per_second = 200;

}  // namespace cadenzo
