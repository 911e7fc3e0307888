#include "audio/peaks/waveform_scan.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "audio/core/compressed_frame.h"
#include "audio/peaks/waveform_mp3_decoder.h"
#include "audio/readers/file_reader_mp3.h"
#include "audio/readers/frame_header.h"
#include "audio/readers/media_file.h"
#include "platform/system/processors.h"
#include "platform/system/thread_priority.h"

namespace cadenzo {

namespace {

// Folds the mono mix-down of time-line samples into the track's slots. Samples before
// `first` (the pre-roll) or from `end` on belong to other parts.
class SlotFolder {
 public:
  SlotFolder(PeakTrack& track, int sample_rate, std::int64_t first, std::int64_t end)
      : track_(track), sample_rate_(sample_rate), first_(first), end_(end) {}

  void take(std::int64_t sample, std::int16_t value) {
    if (sample < first_ || sample >= end_) return;
    merge(slot_of(sample), value, value);
  }

  // `count` mono samples from time-line index `at`, full scale 1.0: each slot's run is
  // folded as floats and turned into 16 bits once.
  void take(std::int64_t at, const float* mono, std::int64_t count) {
    std::int64_t from = std::max(at, first_);
    const std::int64_t to = std::min(at + count, end_);
    while (from < to) {
      const std::int64_t slot = slot_of(from);
      const std::int64_t run_end = std::min(to, track_.first_sample_of_slot(slot + 1, sample_rate_));
      const auto [low, high] = extremes(mono + (from - at), run_end - from);
      merge(slot, to_16_bits(low), to_16_bits(high));
      from = run_end;
    }
  }

  // The last slot, once the part's sound has all come.
  void flush() {
    if (slot_ >= 0) track_.set(static_cast<std::size_t>(slot_), current_);
    slot_ = -1;
  }

 private:
  std::int64_t slot_of(std::int64_t sample) const { return track_.slot_of_sample(sample, sample_rate_); }
  // Eight lanes side by side, so the compiler can use vector registers for them.
  static std::pair<float, float> extremes(const float* v, std::int64_t count) {
    constexpr int lanes = 8;
    float low[lanes], high[lanes];
    for (int l = 0; l < lanes; ++l) low[l] = high[l] = v[0];
    std::int64_t i = 0;
    for (; i + lanes <= count; i += lanes) {
      for (int l = 0; l < lanes; ++l) {
        low[l] = v[i + l] < low[l] ? v[i + l] : low[l];
        high[l] = v[i + l] > high[l] ? v[i + l] : high[l];
      }
    }
    for (; i < count; ++i) {
      low[0] = std::min(low[0], v[i]);
      high[0] = std::max(high[0], v[i]);
    }
    return {*std::min_element(low, low + lanes), *std::max_element(high, high + lanes)};
  }
  static std::int16_t to_16_bits(float v) {
    return static_cast<std::int16_t>(std::clamp(std::lround(v * 32768.0f), -32768L, 32767L));
  }
  void merge(std::int64_t slot, std::int16_t low, std::int16_t high) {
    if (slot != slot_) {
      flush();
      slot_ = slot;
      current_ = {low, high};
      return;
    }
    current_.low = std::min(current_.low, low);
    current_.high = std::max(current_.high, high);
  }

  PeakTrack& track_;
  const int sample_rate_;
  const std::int64_t first_;
  const std::int64_t end_;
  std::int64_t slot_ = -1;
  Peak current_;
};

// Decoded PCM, from the time-line index the seek gave.
class PcmPeakSink : public AudioSink {
 public:
  PcmPeakSink(SlotFolder& folder, std::int64_t next_sample) : folder_(folder), next_(next_sample) {}

  void on_data(const AudioChunk& chunk) override {
    const std::uint32_t frames = chunk.frames();
    const int channels = std::max(chunk.channels, 1);
    const std::uint8_t* bytes = chunk.data.data();
    for (std::uint32_t f = 0; f < frames; ++f, ++next_) {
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
      folder_.take(next_, static_cast<std::int16_t>(sum / channels));
    }
  }
  std::int64_t next_sample() const { return next_; }

 private:
  SlotFolder& folder_;
  std::int64_t next_;
};

// An MP3 reader's frames, decoded here to floats: the scan skips the player's decoder
// and its 16-bit rounding.
class Mp3PeakSink {
 public:
  Mp3PeakSink(SlotFolder& folder, WaveformMp3Decoder& decoder, std::int64_t next_sample)
      : folder_(folder), decoder_(decoder), next_(next_sample) {}

  void take(const CompressedFrame& compressed) {
    const auto bytes = compressed.frame();
    if (bytes.size() < 4) return;
    const auto header = parse_frame_header(bytes.data());
    if (!header) return;
    const DecodedFrame frame = decoder_.decode(bytes);
    // A pre-roll frame only fills the reservoir; the seek's index starts after it.
    if (compressed.preroll) return;
    if (frame.channels > 0 && frame.samples == header->samples_per_frame) {
      mono_.resize(static_cast<std::size_t>(frame.samples));
      mix_down(frame);
      folder_.take(next_, mono_.data(), frame.samples);
    }
    // A frame that does not decode still takes its place on the time line.
    next_ += header->samples_per_frame;
  }
  std::int64_t next_sample() const { return next_; }

 private:
  void mix_down(const DecodedFrame& frame) {
    float* mono = mono_.data();
    const float* left = frame.planes[0];
    if (frame.channels == 1) {
      std::copy(left, left + frame.samples, mono);
      return;
    }
    const float* right = frame.planes[1];
    for (int i = 0; i < frame.samples; ++i) mono[i] = (left[i] + right[i]) * 0.5f;
  }

  SlotFolder& folder_;
  WaveformMp3Decoder& decoder_;
  std::int64_t next_;
  std::vector<float> mono_;
};

}  // namespace

WaveformScan::WaveformScan(WString path, std::shared_ptr<PeakTrack> track, std::int64_t sample_count, int sample_rate,
                           std::function<void()> finished)
    : path_(std::move(path)),
      track_(std::move(track)),
      sample_count_(std::max<std::int64_t>(sample_count, 0)),
      sample_rate_(std::max(sample_rate, 1)),
      finished_(std::move(finished)) {
  const auto slots = static_cast<std::int64_t>(track_->size());
  const double seconds = static_cast<double>(sample_count_) / sample_rate_;
  const int processors = platform::usable_processors();
  const int parts =
      seconds >= parallel_from_seconds ? std::min<std::int64_t>(processors, std::max<std::int64_t>(slots, 1)) : 1;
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
  // The scan may take both processors for a while; the screen and the sound come first.
  platform::lower_current_thread_priority();
  const std::int64_t first = std::min(track_->first_sample_of_slot(first_slot, sample_rate_), sample_count_);
  const std::int64_t end = std::min(track_->first_sample_of_slot(end_slot, sample_rate_), sample_count_);
  bool complete = false;  // this part's sound has all come
  if (auto song = open_media_file(path_)) {
    const std::int64_t from = song->seek_sample(first);
    SlotFolder folder(*track_, sample_rate_, first, end);
    auto* mp3_reader = dynamic_cast<FileReaderMP3*>(&song->reader());
    const std::unique_ptr<WaveformMp3Decoder> mp3 = mp3_reader ? WaveformMp3Decoder::create() : nullptr;
    if (mp3) {
      Mp3PeakSink sink(folder, *mp3, from);
      while (!stop_ && sink.next_sample() < end) {
        const CompressedFrame frame = mp3_reader->read_frame();
        if (frame.empty()) break;
        sink.take(frame);
      }
    } else {
      PcmPeakSink sink(folder, from);
      AudioSource* source = &song->output();
      connect(source, &sink);
      MediaReader& reader = song->reader();
      // A tenth of a second a step: a cancel is seen quickly, and the track fills evenly.
      while (!stop_ && sink.next_sample() < end && !reader.at_end()) {
        if (!reader.pump_seconds(0.1)) break;
      }
      connect(source, nullptr);
    }
    if (!stop_) {
      folder.flush();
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
