#include "conversion/conversion_run.h"

#include <algorithm>
#include <memory>
#include <cstdio>
#include <random>

#include "audio/encoder/encoder_mp3.h"
#include "audio/encoder/file_writer_mp3.h"
#include "audio/stages/chunk_relay.h"
#include "base/log.h"
#include "files/file_system.h"
#include "files/path_text.h"

namespace cadenzo::conversion {

ConversionRun::ConversionRun(MediaFile& source, std::int64_t left, std::int64_t right, int output_bitrate,
                             WString target)
    : source_(source), left_(left), right_(right), output_bitrate_(output_bitrate), target_(std::move(target)) {}

std::int64_t ConversionRun::step_units(MediaReader& reader) {
  const int bitrate = reader.bitrate();
  if (bitrate <= 0) return 5000;
  return std::max<std::int64_t>(reader.seconds_to_units(5000.0 * 8 / bitrate), 1);
}

WString temporary_name_for(WStringView target, unsigned attempt) {
  static thread_local std::minstd_rand random{std::random_device{}()};
  const unsigned tag = static_cast<unsigned>(random()) ^ (attempt * 2654435761u);
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", tag);
  return files::folder_part(target) + u"." + files::file_part(target) + u"." + to_wide(hex) + u".part";
}

bool ConversionRun::read_fragment(const std::function<bool()>& stop_requested) {
  MediaReader& reader = source_.reader();
  while (!stop_requested()) {
    if (left_ >= right_) return false;
    const std::int64_t position = reader.position();
    if (reader.at_end() || position >= right_) return true;
    progress_ = static_cast<double>(position - left_) / static_cast<double>(right_ - left_);
    reader.pump_units(std::min(right_ - position, step_));
    // A reader that cannot move on has nothing more to give.
    if (reader.position() == position) return true;
  }
  return false;
}

Outcome ConversionRun::run(const std::function<bool()>& stop_requested) {
  if (left_ >= right_) return Outcome::unusable;
  MediaReader& reader = source_.reader();
  if (!EncoderMP3::accepts_input_rate(reader.sample_rate())) {
    get_log() << "ERROR: ConversionRun::run sample_rate=" << reader.sample_rate() << " cannot be encoded\n";
    return Outcome::unusable;
  }
  step_ = step_units(reader);

  MonoNormalizer normalizer;
  reader.seek(left_);
  source_.restart();
  connect(&source_.output(), &normalizer);

  pass_ = 1;
  progress_ = 0;
  Outcome outcome = Outcome::stopped;
  const bool read = read_fragment(stop_requested);
  if (read && normalizer.frames() == 0) {
    // Nothing decoded: a source without sound, not a fault of the target.
    outcome = Outcome::unusable;
  } else if (read) {
    gain_ = MonoNormalizer::gain_to_reach(normalizer.peak(), {3, 4});
    normalizer.set_gain(gain_);
    get_log() << "ConversionRun::run peak=" << normalizer.peak().numerator << "/" << normalizer.peak().denominator
              << " gain=" << gain_.numerator << "/" << gain_.denominator << "\n";
    pass_ = 2;
    progress_ = 0;
    reader.seek(left_);
    source_.restart();
    outcome = encode_pass(normalizer, stop_requested);
  }
  connect(&source_.output(), nullptr);
  if (outcome == Outcome::written) progress_ = 1;
  return outcome;
}

// Where no file of that name exists: the target itself, or, to replace it, a hidden
// name beside it that is then renamed over it.
WString ConversionRun::free_name_beside_target() const {
  if (!files::file_info(target_).exists()) return target_;
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    WString name = temporary_name_for(target_, attempt);
    if (!files::file_info(name).exists()) return name;
  }
  return {};
}

Outcome ConversionRun::encode_pass(MonoNormalizer& normalizer, const std::function<bool()>& stop_requested) {
  // The MP3 goes to a file without a name in the target's folder and is named only when
  // complete, so that even a killed process leaves nothing behind. Where the file
  // system cannot make such a file, a hidden named file beside the target takes its place.
  auto writer = std::make_unique<FileWriterMP3>(files::folder_part(target_), FileWriterMP3::Unnamed{});
  WString temporary;
  if (!writer->is_ok()) {
    writer.reset();
    for (unsigned attempt = 0; attempt < 100 && temporary.empty(); ++attempt) {
      WString name = temporary_name_for(target_, attempt);
      if (files::create_new_file(name)) temporary = std::move(name);
    }
    if (temporary.empty()) {
      get_log() << "ERROR: ConversionRun::encode_pass cannot create a file beside " << target_ << "\n";
      return Outcome::write_failed;
    }
    writer = std::make_unique<FileWriterMP3>(temporary, false);
  }

  bool complete = false;
  bool written = false;
  {
    // The writer goes before the encoder: the encoder's own end emits nothing more.
    EncoderMP3 encoder(output_bitrate_);
    connect(&encoder, writer.get());
    // The encoder works on a thread of its own while this one decodes the next step.
    ChunkRelay relay;
    connect(&relay, &encoder);
    connect(&normalizer, &relay);
    complete = read_fragment(stop_requested);
    if (complete) {
      relay.drain();
      encoder.flush();
    } else {
      relay.abandon();
    }
    connect(&normalizer, nullptr);
    connect(&relay, nullptr);
    connect(&encoder, nullptr);
  }
  if (temporary.empty()) {
    if (complete && writer->bytes_written() > 0) {
      const WString name = free_name_beside_target();
      written = !name.empty() && writer->close_as(name) && (name == target_ || files::replace_file(name, target_));
      if (!written && !name.empty() && name != target_) files::delete_file(name);
    }
    writer.reset();  // unnamed and unlinked, the file is gone
  } else {
    written = writer->close() && writer->bytes_written() > 0;
    writer.reset();
    if (complete && written && files::replace_file(temporary, target_)) return Outcome::written;
    files::delete_file(temporary);
    written = false;
  }
  if (complete && written) return Outcome::written;
  if (!complete) return Outcome::stopped;
  get_log() << "ERROR: ConversionRun::encode_pass cannot write " << target_ << "\n";
  return Outcome::write_failed;
}

}  // namespace cadenzo::conversion
