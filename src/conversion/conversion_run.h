#pragma once
// One conversion of a fragment of an opened file to a mono MP3: pass 1 measures the
// fragment's peak through the mono normaliser, pass 2 seeks back and pushes the
// fragment through the normaliser (with the gain that lifts the peak to 3/4 of full
// scale), the MP3 encoder and the file writer. The MP3 goes to a file without a name in
// the target's folder (or, where the file system has none, a hidden temporary file
// beside the target), named as the target only when everything was written, so a
// stop, a failure or a killed process leaves no partial file and any old target
// untouched. In pass 2 the encoder and writer work on a relay thread while the calling
// thread decodes on.
// run() is for one thread; progress() and pass() may be read from any other.
#include <atomic>
#include <cstdint>
#include <functional>

#include "audio/readers/media_file.h"
#include "audio/stages/mono_normalizer.h"

namespace cadenzo::conversion {

enum class Outcome {
  written,       // the target holds the new MP3
  stopped,       // a stop was requested; nothing written
  unusable,      // nothing to convert: an empty range, no sound decoded, a rate the encoder cannot take
  write_failed,  // the target (or its temporary file) could not be written
};

class ConversionRun {
 public:
  // Units are the reader's own; `output_bitrate` in bits per second.
  ConversionRun(MediaFile& source, std::int64_t left, std::int64_t right, int output_bitrate, WString target);

  // `stop_requested` is asked before every step of about 5000 bytes of source.
  Outcome run(const std::function<bool()>& stop_requested);

  // Of the current pass, 0..1.
  double progress() const { return progress_; }
  // 0 before the run, then 1 and 2.
  int pass() const { return pass_; }
  // The gain pass 2 applies; denominator 0 for none.
  Fraction gain() const { return gain_; }

  // The reader's units that hold about 5000 bytes of the source.
  static std::int64_t step_units(MediaReader& reader);

 private:
  bool read_fragment(const std::function<bool()>& stop_requested);
  Outcome encode_pass(MonoNormalizer& normalizer, const std::function<bool()>& stop_requested);
  WString free_name_beside_target() const;

  MediaFile& source_;
  const std::int64_t left_;
  const std::int64_t right_;
  const int output_bitrate_;
  const WString target_;
  std::int64_t step_ = 5000;
  std::atomic<double> progress_{0};
  std::atomic<int> pass_{0};
  Fraction gain_;
};

// The name of the temporary file beside `target` that a run writes first.
WString temporary_name_for(WStringView target, unsigned attempt);

}  // namespace cadenzo::conversion
