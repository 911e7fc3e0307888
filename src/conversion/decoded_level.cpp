/*
 * Measures how loud a finished ring tone decodes. The file is reopened and pumped whole, with the
 * conversion's own step size and stop callback, into PeakSink, which tracks the loudest 16-bit
 * sample, whether any sample reached full scale, and the true peak.
 */
#include "conversion/decoded_level.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

#include "audio/core/pcm16.h"
#include "audio/readers/media_file.h"
#include "audio/stages/true_peak_finder.h"
#include "base/log.h"
#include "conversion/conversion_run.h"
#include "conversion/fragment_pump.h"

namespace cadenzo::conversion {
namespace {

// The end of the chain: the loudest sample and the true peak of 16-bit PCM.
class PeakSink : public AudioSink {
 public:
  void on_data(const AudioChunk& chunk) override {
    // Chunks that are not 16-bit PCM or have no channels are skipped, so such a stream measures as
    // silence.
    if (chunk.empty() || chunk.bits_per_sample != 16 || chunk.channels <= 0) return;
    // The finder takes its channel count and rate from the first usable chunk and keeps them for
    // the rest.
    if (!finder_) finder_ = std::make_unique<TruePeakFinder>(chunk.channels, chunk.sample_rate);
    const std::uint32_t count = chunk.frames() * static_cast<std::uint32_t>(chunk.channels);
    const std::uint8_t* at = chunk.data.data();
    samples_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::int16_t sample = load_pcm16(at + 2 * i);
      samples_[i] = sample;
      // Taken in 32 bits so that -32768 yields 32768 without overflow.
      loudest_ = std::max<std::int32_t>(loudest_, std::abs(std::int32_t{sample}));
      // A decoder cuts off what passes full scale: these samples are where it did.
      clipped_ = clipped_ || sample == 32767 || sample == -32768;
    }
    finder_->add(samples_.data(), chunk.frames());
  }

  DecodedLevel level() const {
    DecodedLevel level;
    // Scaled so full scale reads 1.0: a loudest sample of 16384 gives 0.5, and 32768 gives exactly
    // 1.
    level.sample_peak = loudest_ / 32768.0;
    level.true_peak = finder_ ? finder_->true_peak() : 0;
    level.clipped = clipped_;
    return level;
  }

 private:
  std::unique_ptr<TruePeakFinder> finder_;
  std::vector<std::int16_t> samples_;  // the chunk's, in the order the finder reads them
  std::int32_t loudest_ = 0;
  bool clipped_ = false;
};

}  // namespace

std::optional<DecodedLevel> measure_decoded_level(WStringView path, const std::function<bool()>& stop_requested) {
  const std::unique_ptr<MediaFile> file = open_media_file(path);
  if (!file) {
    get_log() << "ERROR: measure_decoded_level cannot read " << path << "\n";
    // An unreadable file gives a default level rather than nothing, so only a stop returns
    // nullopt.
    return DecodedLevel{};
  }
  MediaReader& reader = file->reader();
  PeakSink peaks;
  std::atomic<std::int64_t> delivered{0};
  if (!pump_fragment(*file, {0, reader.sample_count()}, peaks, ConversionRun::step_units(reader), delivered,
                     stop_requested)) {
    return std::nullopt;
  }
  return peaks.level();
}

}  // namespace cadenzo::conversion
