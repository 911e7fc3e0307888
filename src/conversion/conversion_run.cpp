#include "conversion/conversion_run.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "audio/encoder/file_writer_mp3.h"
#include "audio/encoder/output_format.h"
#include "audio/stages/chunk_relay.h"
#include "audio/stages/fragment_fader.h"
#include "audio/stages/fragment_store.h"
#include "audio/stages/loudness_meter.h"
#include "base/log.h"
#include "conversion/ceiling_search.h"
#include "conversion/decoded_level.h"
#include "conversion/fragment_pump.h"
#include "conversion/scratch_file.h"
#include "conversion/target_file.h"
#include "platform/system/processors.h"

namespace cadenzo::conversion {
namespace {

// A replay from memory hands the encoder this much at a time: four of its frames.
constexpr std::uint32_t replay_frames = 4 * 1152;
// Shorter fragments are not worth a second decoder.
constexpr double shortest_split_seconds = 8.0;
// The most times a fragment is encoded to bring it under its level's ceiling.
constexpr int most_encodings = 6;

// Fraction a/b above c/d, for positive denominators (0/0 counts as 0).
bool louder(Fraction a, Fraction b) {
  if (b.denominator == 0) return a.numerator > 0;
  if (a.denominator == 0) return false;
  return a.numerator * b.denominator > b.numerator * a.denominator;
}

}  // namespace

// Pass 1 over one part of the fragment: mixed to mono and faded as it will be
// delivered, its peak, its loudness where that sets the level, and that sound where it
// is kept.
struct ConversionRun::Part {
  SampleSpan span;
  MonoNormalizer mix;
  std::unique_ptr<FragmentFader> fades;
  std::unique_ptr<MonoNormalizer> faded;  // measures the peak after the fades
  std::unique_ptr<LoudnessMeter> loudness;
  std::unique_ptr<FragmentStore> kept;
  bool complete = false;

  Fraction peak() { return faded ? faded->peak() : mix.peak(); }
};

ConversionRun::ConversionRun(MediaFile& source, SampleSpan span, int output_bitrate, WString target,
                             RingtoneOptions options)
    : source_(source), span_(span), output_bitrate_(output_bitrate), target_(std::move(target)), options_(options) {}

ConversionRun::~ConversionRun() = default;

std::int64_t ConversionRun::step_units(MediaReader& reader) {
  const int bitrate = reader.bitrate();
  if (bitrate <= 0) return 5000;
  return std::max<std::int64_t>(reader.seconds_to_units(5000.0 * 8 / bitrate) - reader.seconds_to_units(0), 1);
}

std::int64_t ConversionRun::kept_frames(int sample_rate) { return std::int64_t{60} * std::min(sample_rate, 48000); }

bool ConversionRun::pump(MediaFile& file, SampleSpan span, AudioSink& sink,
                         const std::function<bool()>& stop_requested) {
  const auto total = static_cast<double>(std::max<std::int64_t>(span_.count(), 1));
  // Progress is written as each step is done, by whichever part did it.
  return pump_fragment(file, span, sink, step_, delivered_, [&] {
    progress_ = std::min(static_cast<double>(delivered_.load()) / total, 1.0);
    return stop_requested();
  });
}

Outcome ConversionRun::run(const std::function<bool()>& stop_requested) {
  write_error_ = {};
  if (span_.empty()) return Outcome::unusable;
  if (!format_available(options_.format)) return Outcome::format_unavailable;
  MediaReader& reader = source_.reader();
  if (!accepts_input_rate(options_.format, reader.sample_rate())) {
    get_log() << "ERROR: ConversionRun::run sample_rate=" << reader.sample_rate() << " cannot be encoded\n";
    return Outcome::unusable;
  }
  step_ = step_units(reader);
  pass_ = 1;
  progress_ = 0;
  delivered_ = 0;

  // A fragment kept in memory is read in two halves at once where two processors are
  // free, the second by a reader of its own; a longer one is read in one go, since pass
  // 2 reads it again with the encoder working beside it.
  const bool keep = span_.count() <= kept_frames(reader.sample_rate());
  const bool split =
      keep && platform::usable_processors() >= 2 && span_.count() > shortest_split_seconds * reader.sample_rate();
  std::vector<std::unique_ptr<Part>> parts;
  const std::int64_t middle = split ? span_.first + span_.count() / 2 : span_.end;
  for (const SampleSpan span : {SampleSpan{span_.first, middle}, SampleSpan{middle, span_.end}}) {
    if (span.empty()) continue;
    auto part = std::make_unique<Part>();
    part->span = span;
    if (keep) part->kept = std::make_unique<FragmentStore>(span.count());
    AudioFilter* last = &part->mix;
    if (std::unique_ptr<FragmentFader> fades = make_fades(); fades) {
      part->fades = std::move(fades);
      part->fades->start_at(span.first - span_.first);
      part->faded = std::make_unique<MonoNormalizer>();
      connect(last, part->fades.get());
      connect(part->fades.get(), part->faded.get());
      last = part->faded.get();
    }
    if (options_.level == Level::loudness) {
      part->loudness = std::make_unique<LoudnessMeter>();
      connect(last, part->loudness.get());
      last = part->loudness.get();
    }
    if (part->kept) connect(last, part->kept.get());
    parts.push_back(std::move(part));
  }
  const auto read = [&](Part& part, MediaFile& file) {
    // Each part's memory is mapped by the thread that fills it.
    if (part.kept) part.kept->map_pages();
    part.complete = pump(file, part.span, part.mix, stop_requested);
  };
  {
    // The helper opens the second reader itself, while the first part is being read.
    bool helper_read = false;
    std::thread helper;
    if (parts.size() > 1) {
      helper = std::thread([&] {
        if (const std::unique_ptr<MediaFile> second = open_media_file_again(source_)) {
          read(*parts[1], *second);
          helper_read = true;
        }
      });
    }
    read(*parts[0], source_);
    if (helper.joinable()) helper.join();
    // Without a second reader the first one reads on.
    if (parts.size() > 1 && !helper_read && parts[0]->complete) read(*parts[1], source_);
  }
  std::uint64_t frames = 0;
  bool all_kept = keep;
  std::vector<LoudnessMeter*> meters;
  measured_ = {};
  for (auto& part : parts) {
    connect(&part->mix, nullptr);
    if (part->fades) connect(part->fades.get(), nullptr);
    if (part->faded) connect(part->faded.get(), nullptr);
    if (part->loudness) connect(part->loudness.get(), nullptr);
    if (!part->complete) return Outcome::stopped;
    if (louder(part->peak(), measured_.peak)) measured_.peak = part->peak();
    frames += part->mix.frames();
    all_kept = all_kept && part->kept->complete();
    if (part->loudness) {
      meters.push_back(part->loudness.get());
      measured_.true_peak = std::max(measured_.true_peak, part->loudness->true_peak());
    }
  }
  decoded_frames_ = static_cast<std::int64_t>(frames);
  // Nothing decoded: a source without sound, not a fault of the target.
  if (frames == 0) return Outcome::unusable;
  measured_.integrated_lufs = meters.empty() ? 0 : LoudnessMeter::integrated_of(meters);

  gain_ = level_gain(options_.level, measured_, options_.loudness_target);
  get_log() << "ConversionRun::run peak=" << measured_.peak.numerator << "/" << measured_.peak.denominator
            << " lufs=" << measured_.integrated_lufs << " true_peak=" << measured_.true_peak
            << " gain=" << gain_.numerator << "/" << gain_.denominator << " parts=" << parts.size() << "\n";
  pass_ = 2;
  progress_ = 0;
  delivered_ = 0;
  std::vector<FragmentStore*> kept;
  if (all_kept) {
    for (auto& part : parts) kept.push_back(part->kept.get());
  }
  const Outcome outcome = encode_pass(kept, stop_requested);
  if (outcome == Outcome::written) progress_ = 1;
  return outcome;
}

std::unique_ptr<FragmentFader> ConversionRun::make_fades() const {
  if (!(options_.fade_in > 0) && !(options_.fade_out > 0)) return nullptr;
  const int rate = source_.reader().sample_rate();
  return std::make_unique<FragmentFader>(span_.count(), std::llround(options_.fade_in * rate),
                                         std::llround(options_.fade_out * rate));
}

Outcome ConversionRun::encode_pass(const std::vector<FragmentStore*>& kept,
                                   const std::function<bool()>& stop_requested) {
  TargetFile file(target_);
  if (!file.is_ok()) {
    write_error_ = file.error();
    return Outcome::write_failed;
  }
  // Encoded where it can be read back before it is delivered: only the decoded file
  // shows what the encoder added to the sound.
  ScratchFile scratch;
  if (!scratch.is_ok()) {
    write_error_ = WriteError::of_kind(WriteErrorKind::other);
    return Outcome::write_failed;
  }
  CeilingSearch search(options_.level, gain_);
  for (int encoding = 1;; ++encoding) {
    gain_ = search.gain();
    const Outcome encoded = encode_once(scratch.path(), kept, stop_requested);
    if (encoded != Outcome::written) return encoded;
    const std::optional<DecodedLevel> decoded = measure_decoded_level(scratch.path(), stop_requested);
    if (!decoded) return Outcome::stopped;
    const bool settled = search.settle(*decoded);
    get_log() << "ConversionRun::encode_pass encoding=" << encoding << " gain=" << gain_.numerator << "/"
              << gain_.denominator << " sample_peak=" << decoded->sample_peak << " true_peak=" << decoded->true_peak
              << " clipped=" << decoded->clipped << " settled=" << settled << "\n";
    if (settled) break;
    if (encoding == most_encodings) {
      get_log() << "ERROR: ConversionRun::encode_pass no gain found that keeps to the ceiling\n";
      break;
    }
    progress_ = 0;
  }
  if (!scratch.copy_to(file.writer()) || !file.writer().is_ok()) {
    const WriteError written = file.writer().error();
    write_error_ = written.failed() ? written : WriteError::of_kind(WriteErrorKind::other);
    return Outcome::write_failed;
  }
  if (file.commit()) return Outcome::written;
  write_error_ = file.error();
  // A signal's clean-up took the file the rename needed: the run was stopped.
  return write_error_.kind() == WriteErrorKind::interrupted ? Outcome::stopped : Outcome::write_failed;
}

Outcome ConversionRun::encode_once(WStringView path, const std::vector<FragmentStore*>& kept,
                                   const std::function<bool()>& stop_requested) {
  FileWriterMP3 writer(path, false);
  if (!writer.is_ok()) {
    write_error_ = writer.error();
    return Outcome::write_failed;
  }
  bool complete = false;
  {
    const std::unique_ptr<EncoderStage> encoder = make_encoder(options_.format, output_bitrate_);
    connect(encoder.get(), &writer);
    MonoNormalizer amplifier;
    amplifier.set_gain(gain_);
    // The sound kept in memory has its fades already.
    const std::unique_ptr<FragmentFader> fades = kept.empty() ? make_fades() : nullptr;
    if (fades) {
      connect(&amplifier, fades.get());
      connect(fades.get(), encoder.get());
    } else {
      connect(&amplifier, encoder.get());
    }
    from_memory_ = !kept.empty();
    complete = kept.empty() ? encode_decoding(amplifier, stop_requested) : encode_kept(kept, amplifier, stop_requested);
    connect(&amplifier, nullptr);
    if (fades) connect(fades.get(), nullptr);
    if (complete) encoder->flush();
    connect(encoder.get(), nullptr);
    if (complete && encoder->failed()) {
      get_log() << "ERROR: ConversionRun::encode_once the encoder failed\n";
      // A failed write is what stopped the encoder more often than the encoder itself.
      const WriteError written = writer.error();
      write_error_ = written.failed() ? written : WriteError::of_kind(WriteErrorKind::other);
      return Outcome::write_failed;
    }
  }
  if (!complete) return Outcome::stopped;
  if (writer.close()) return Outcome::written;
  write_error_ = writer.error();
  if (!write_error_.failed()) write_error_ = WriteError::of_kind(WriteErrorKind::other);
  return Outcome::write_failed;
}

bool ConversionRun::encode_kept(const std::vector<FragmentStore*>& kept, AudioSink& shaper,
                                const std::function<bool()>& stop_requested) {
  std::int64_t total = 0;
  for (FragmentStore* part : kept) total += part->frames();
  std::int64_t done = 0;
  for (FragmentStore* part : kept) {
    part->rewind();
    connect(part, &shaper);
    for (;;) {
      if (stop_requested()) {
        connect(part, nullptr);
        return false;
      }
      if (!part->replay(replay_frames)) break;
      done += replay_frames;
      progress_ = std::min(static_cast<double>(done) / static_cast<double>(std::max<std::int64_t>(total, 1)), 1.0);
    }
    connect(part, nullptr);
  }
  return true;
}

bool ConversionRun::encode_decoding(AudioSink& shaper, const std::function<bool()>& stop_requested) {
  // The encoder works on a thread of its own while this one decodes the next step.
  ChunkRelay relay;
  connect(&relay, &shaper);
  const bool complete = pump(source_, span_, relay, stop_requested);
  if (complete) {
    relay.drain();
  } else {
    relay.abandon();
  }
  connect(&relay, nullptr);
  return complete;
}

}  // namespace cadenzo::conversion
