#include "conversion/conversion_run.h"

#include <algorithm>

#include "audio/encoder/encoder_mp3.h"
#include "audio/stages/chunk_relay.h"
#include "audio/stages/fragment_store.h"
#include "audio/stages/sample_window.h"
#include "base/log.h"
#include "conversion/target_file.h"

namespace cadenzo::conversion {
namespace {

// A replay from memory hands the encoder this much at a time: four of its frames.
constexpr std::uint32_t replay_frames = 4 * 1152;

}  // namespace

ConversionRun::ConversionRun(MediaFile& source, SampleSpan span, int output_bitrate, WString target)
    : source_(source), span_(span), output_bitrate_(output_bitrate), target_(std::move(target)) {}

ConversionRun::~ConversionRun() = default;

std::int64_t ConversionRun::step_units(MediaReader& reader) {
  const int bitrate = reader.bitrate();
  if (bitrate <= 0) return 5000;
  return std::max<std::int64_t>(reader.seconds_to_units(5000.0 * 8 / bitrate) - reader.seconds_to_units(0), 1);
}

std::int64_t ConversionRun::kept_frames(int sample_rate) {
  return std::int64_t{60} * std::min(sample_rate, 48000);
}

bool ConversionRun::read_fragment(SampleWindow& window, const std::function<bool()>& stop_requested) {
  MediaReader& reader = source_.reader();
  const auto total = static_cast<double>(span_.count());
  while (!stop_requested()) {
    if (window.complete() || reader.at_end()) return true;
    progress_ = static_cast<double>(window.delivered()) / total;
    const std::int64_t position = reader.position();
    reader.pump_units(step_);
    // A reader that cannot move on has nothing more to give.
    if (reader.position() == position) return true;
  }
  return false;
}

Outcome ConversionRun::run(const std::function<bool()>& stop_requested) {
  if (span_.empty()) return Outcome::unusable;
  MediaReader& reader = source_.reader();
  if (!EncoderMP3::accepts_input_rate(reader.sample_rate())) {
    get_log() << "ERROR: ConversionRun::run sample_rate=" << reader.sample_rate() << " cannot be encoded\n";
    return Outcome::unusable;
  }
  step_ = step_units(reader);

  MonoNormalizer normalizer;
  std::unique_ptr<FragmentStore> kept;
  if (span_.count() <= kept_frames(reader.sample_rate())) kept = std::make_unique<FragmentStore>(span_.count());
  pass_ = 1;
  progress_ = 0;
  bool read = false;
  {
    const std::int64_t first = source_.seek_sample(span_.first);
    SampleWindow window(span_.first - first, span_.count());
    connect(&source_.output(), &window);
    connect(&window, &normalizer);
    if (kept) connect(&normalizer, kept.get());
    read = read_fragment(window, stop_requested);
    connect(&source_.output(), nullptr);
    connect(&window, nullptr);
    connect(&normalizer, nullptr);
  }
  if (!read) return Outcome::stopped;
  // Nothing decoded: a source without sound, not a fault of the target.
  if (normalizer.frames() == 0) return Outcome::unusable;

  gain_ = MonoNormalizer::gain_to_reach(normalizer.peak(), {3, 4});
  get_log() << "ConversionRun::run peak=" << normalizer.peak().numerator << "/" << normalizer.peak().denominator
            << " gain=" << gain_.numerator << "/" << gain_.denominator << "\n";
  pass_ = 2;
  progress_ = 0;
  const Outcome outcome = encode_pass(kept && kept->complete() ? kept.get() : nullptr, stop_requested);
  if (outcome == Outcome::written) progress_ = 1;
  return outcome;
}

Outcome ConversionRun::encode_pass(FragmentStore* kept, const std::function<bool()>& stop_requested) {
  TargetFile file(target_);
  if (!file.is_ok()) return Outcome::write_failed;
  bool complete = false;
  {
    EncoderMP3 encoder(output_bitrate_);
    connect(&encoder, &file.writer());
    MonoNormalizer amplifier;
    amplifier.set_gain(gain_);
    connect(&amplifier, &encoder);
    from_memory_ = kept != nullptr;
    complete = kept ? encode_kept(*kept, amplifier, stop_requested) : encode_decoding(amplifier, stop_requested);
    connect(&amplifier, nullptr);
    if (complete) encoder.flush();
    connect(&encoder, nullptr);
  }
  if (!complete) return Outcome::stopped;
  return file.commit() ? Outcome::written : Outcome::write_failed;
}

bool ConversionRun::encode_kept(FragmentStore& kept, AudioSink& amplifier, const std::function<bool()>& stop_requested) {
  const auto total = static_cast<double>(std::max<std::int64_t>(kept.frames(), 1));
  std::int64_t done = 0;
  kept.rewind();
  connect(&kept, &amplifier);
  bool complete = false;
  while (!stop_requested()) {
    if (!kept.replay(replay_frames)) {
      complete = true;
      break;
    }
    done += replay_frames;
    progress_ = std::min(static_cast<double>(done) / total, 1.0);
  }
  connect(&kept, nullptr);
  return complete;
}

bool ConversionRun::encode_decoding(AudioSink& amplifier, const std::function<bool()>& stop_requested) {
  const std::int64_t first = source_.seek_sample(span_.first);
  SampleWindow window(span_.first - first, span_.count());
  // The encoder works on a thread of its own while this one decodes the next step.
  ChunkRelay relay;
  connect(&relay, &amplifier);
  connect(&window, &relay);
  connect(&source_.output(), &window);
  const bool complete = read_fragment(window, stop_requested);
  if (complete) {
    relay.drain();
  } else {
    relay.abandon();
  }
  connect(&source_.output(), nullptr);
  connect(&window, nullptr);
  connect(&relay, nullptr);
  return complete;
}

}  // namespace cadenzo::conversion
