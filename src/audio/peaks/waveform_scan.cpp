#include "audio/peaks/waveform_scan.h"

#include <algorithm>
#include <cstring>

#include "audio/readers/media_file.h"

namespace cadenzo {

namespace {

// Takes decoded PCM at known time-line positions and folds the mono mix-down of each
// slot into its extremes. Samples before `first` (the pre-roll) or from `end` on
// belong to other parts.
class PeakSink : public AudioSink {
 public:
  PeakSink(PeakTrack& track, int sample_rate, std::int64_t next_sample, std::int64_t first, std::int64_t end)
      : track_(track), sample_rate_(sample_rate), next_(next_sample), first_(first), end_(end) {}

  void on_data(const AudioChunk& chunk) override {
    const std::uint32_t frames = chunk.frames();
    const int channels = std::max(chunk.channels, 1);
    const std::uint8_t* bytes = chunk.data.data();
    for (std::uint32_t f = 0; f < frames; ++f, ++next_) {
      if (next_ < first_ || next_ >= end_) continue;
      int sum = 0;
      for (int c = 0; c < channels; ++c) {
        const std::size_t at = (static_cast<std::size_t>(f) * channels + c) * (chunk.bits_per_sample / 8);
        if (chunk.bits_per_sample == 16) {
          std::int16_t v;
          std::memcpy(&v, bytes + at, 2);
          sum += v;
        } else {
          sum += (static_cast<int>(bytes[at]) - 128) * 256;
        }
      }
      take(next_, static_cast<std::int16_t>(sum / channels));
    }
  }

  // The last slot, once the part's sound has all come.
  void flush() {
    if (slot_ >= 0) track_.set(static_cast<std::size_t>(slot_), current_);
    slot_ = -1;
  }
  std::int64_t next_sample() const { return next_; }

 private:
  void take(std::int64_t sample, std::int16_t value) {
    const std::int64_t slot = sample * waveform_slots_per_second / sample_rate_;
    if (slot != slot_) {
      flush();
      slot_ = slot;
      current_ = {value, value};
      return;
    }
    current_.low = std::min(current_.low, value);
    current_.high = std::max(current_.high, value);
  }

  PeakTrack& track_;
  const int sample_rate_;
  std::int64_t next_;
  const std::int64_t first_;
  const std::int64_t end_;
  std::int64_t slot_ = -1;
  Peak current_;
};

// The first sample of a slot: samples belong to slot floor(s * rate / sample_rate).
std::int64_t first_sample_of(std::int64_t slot, int sample_rate) {
  return (slot * sample_rate + waveform_slots_per_second - 1) / waveform_slots_per_second;
}

}  // namespace

WaveformScan::WaveformScan(WString path, std::shared_ptr<PeakTrack> track, std::int64_t sample_count,
                           int sample_rate, std::function<void()> finished)
    : path_(std::move(path)),
      track_(std::move(track)),
      sample_count_(std::max<std::int64_t>(sample_count, 0)),
      sample_rate_(std::max(sample_rate, 1)),
      finished_(std::move(finished)) {
  const auto slots = static_cast<std::int64_t>(track_->size());
  const double seconds = static_cast<double>(sample_count_) / sample_rate_;
  const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int parts = seconds >= parallel_from_seconds ? std::min<std::int64_t>(processors, std::max<std::int64_t>(slots, 1)) : 1;
  parts_left_ = parts;
  for (int p = 0; p < parts; ++p) {
    const std::int64_t first = slots * p / parts, end = slots * (p + 1) / parts;
    threads_.emplace_back([this, first, end] { scan_part(first, end); });
  }
}

WaveformScan::~WaveformScan() { cancel(); }

void WaveformScan::cancel() {
  stop_ = true;
  for (auto& thread : threads_) {
    if (thread.joinable()) thread.join();
  }
}

void WaveformScan::scan_part(std::int64_t first_slot, std::int64_t end_slot) {
  const std::int64_t first = std::min(first_sample_of(first_slot, sample_rate_), sample_count_);
  const std::int64_t end = std::min(first_sample_of(end_slot, sample_rate_), sample_count_);
  bool complete = false;  // this part's sound has all come
  if (auto song = open_media_file(path_)) {
    const std::int64_t from = song->seek_sample(first);
    PeakSink sink(*track_, sample_rate_, from, first, end);
    connect(&song->output(), &sink);
    MediaReader& reader = song->reader();
    // A tenth of a second a step: a cancel is seen quickly, and the track fills evenly.
    while (!stop_ && sink.next_sample() < end && !reader.at_end()) {
      if (!reader.pump_seconds(0.1)) break;
    }
    connect(&song->output(), nullptr);
    if (!stop_) {
      sink.flush();
      complete = true;
    }
  }
  // Slots a damaged or short stream never reached stay silent rather than unknown.
  if (complete) {
    for (std::int64_t s = first_slot; s < end_slot; ++s)
      if (!track_->is_known(static_cast<std::size_t>(s))) track_->set(static_cast<std::size_t>(s), {});
  }
  if (parts_left_.fetch_sub(1) == 1 && !stop_ && track_->complete() && finished_) finished_();
}

}  // namespace cadenzo
