#pragma once
// One conversion of a fragment of an opened file to a mono ring tone, exact to the
// sample: pass 1 decodes the fragment (from an earlier frame where the format needs it,
// with what lies before the border dropped), mixes it to mono, fades it, and measures
// what will be delivered: its peak (and, for even loudness, its loudness and true
// peak); pass 2 encodes it in the format asked for, with the gain that sets its level.
// A fragment of up to a minute keeps pass 1's faded sound for pass 2 (and, where two
// processors are free, pass 1 reads its two halves at once, the second through a file
// of its own); a longer one is decoded again, so memory stays small whatever the length.
// Pass 2 encodes into memory and reads the result back: where the encoder's overshoot
// takes it past its level's ceiling, it encodes again with less gain. Then the file
// goes to a file without a name in the target's folder (or, where the file system has
// none, a hidden temporary file beside the target), named as the target only when
// everything was written, so a stop, a failure or a killed process leaves no partial
// file and any old target untouched. When pass 2 decodes, the encoder works on a relay
// thread while the calling thread decodes on.
// run() is for one thread; progress() and pass() may be read from any other.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "audio/core/sample_span.h"
#include "audio/readers/media_file.h"
#include "audio/stages/mono_normalizer.h"
#include "base/write_error.h"
#include "conversion/level_gain.h"
#include "conversion/ringtone_options.h"

namespace cadenzo {
class FragmentFader;
class FragmentStore;
}  // namespace cadenzo

namespace cadenzo::conversion {

enum class Outcome {
  written,             // the target holds the new MP3
  stopped,             // a stop was requested, or a terminating signal took the temporary file; nothing written
  unusable,            // nothing to convert: an empty range, no sound decoded, a rate the encoder cannot take
  write_failed,        // the target (or its temporary file) could not be written: write_error() says why
  format_unavailable,  // this program cannot write the format asked for (its module is missing)
};

class ConversionRun {
 public:
  // `span` on the source's time line; `output_bitrate` in bits per second.
  ConversionRun(MediaFile& source, SampleSpan span, int output_bitrate, WString target, RingtoneOptions options = {});
  ~ConversionRun();

  // `stop_requested` is asked before every step of about 5000 bytes of source.
  Outcome run(const std::function<bool()>& stop_requested);

  // Of the current pass, 0..1.
  double progress() const { return progress_; }
  // 0 before the run, then 1 and 2.
  int pass() const { return pass_; }
  // The gain pass 2 applied last; denominator 0 for none.
  Fraction gain() const { return gain_; }
  // What pass 1 measured.
  const LevelMeasure& measured() const { return measured_; }
  // The sample frames pass 1 decoded: the ring tone's length, which a source whose
  // header claims more than it holds makes shorter than the span.
  std::int64_t decoded_frames() const { return decoded_frames_; }
  // Pass 2 encoded what pass 1 kept, without decoding again.
  bool encoded_from_memory() const { return from_memory_; }
  // Why the run came to write_failed, once it has returned.
  WriteError write_error() const { return write_error_; }

  // The reader's units that hold about 5000 bytes of the source.
  static std::int64_t step_units(MediaReader& reader);
  // The longest fragment whose sound pass 1 keeps: a minute, at most 48000 Hz's worth.
  static std::int64_t kept_frames(int sample_rate);

 private:
  struct Part;
  // Pumps `span` of `file` into `sink`, counting into the run's progress.
  bool pump(MediaFile& file, SampleSpan span, AudioSink& sink, const std::function<bool()>& stop_requested);
  // From the parts kept in memory, in order, or else decoding the fragment again; read
  // back and encoded again with less gain while it passes its level's ceiling.
  Outcome encode_pass(const std::vector<FragmentStore*>& kept, const std::function<bool()>& stop_requested);
  // One encoding with gain_ into the file at `path`.
  Outcome encode_once(WStringView path, const std::vector<FragmentStore*>& kept,
                      const std::function<bool()>& stop_requested);
  // The fragment's fades; none where it has none.
  std::unique_ptr<FragmentFader> make_fades() const;
  bool encode_decoding(AudioSink& shaper, const std::function<bool()>& stop_requested);
  bool encode_kept(const std::vector<FragmentStore*>& kept, AudioSink& shaper,
                   const std::function<bool()>& stop_requested);

  MediaFile& source_;
  const SampleSpan span_;
  const int output_bitrate_;
  const WString target_;
  const RingtoneOptions options_;
  std::int64_t step_ = 5000;
  std::atomic<double> progress_{0};
  std::atomic<std::int64_t> delivered_{0};  // frames of the current pass, by every part
  std::atomic<int> pass_{0};
  std::atomic<bool> from_memory_{false};
  Fraction gain_;
  LevelMeasure measured_;
  WriteError write_error_;
  std::atomic<std::int64_t> decoded_frames_{0};
};

}  // namespace cadenzo::conversion
