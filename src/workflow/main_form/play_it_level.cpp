/*
 * Measures a fragment's level gain on a background task and turns it into the fragment's shape for
 * playback. `prepare` keys the measure by path, bounds, level and target, and starts a new
 * `std::async` task only when that key changes. `shape` waits on the future, keeps the result in
 * `done_` for later calls, and converts the fades from seconds to frames. `cancel` raises the
 * shared stop flag and waits for the task, so no task outlives a key change or the object.
 */
#include "workflow/main_form/play_it_level.h"

#include <cmath>

#include "audio/readers/media_file.h"
#include "base/log.h"
#include "conversion/level_probe.h"

namespace cadenzo {

PlayItLevel::~PlayItLevel() { cancel(); }

void PlayItLevel::cancel() {
  // The task polls this same flag inside measure_level_gain, so a new key cuts the old measure
  // short; the wait then guarantees it finished before key_ changes.
  if (stop_) *stop_ = true;
  if (running_.valid()) running_.wait();
  running_ = {};
  done_.reset();
}

void PlayItLevel::prepare(const WString& path, std::int64_t left, std::int64_t right,
                          const conversion::RingtoneOptions& options) {
  const Key key{path, left, right, options.level, options.loudness_target};
  // Same key and a measure running or kept: nothing to redo; a different key drops the kept result
  // in cancel.
  if (key == key_ && (running_.valid() || done_)) return;
  cancel();
  key_ = key;
  stop_ = std::make_shared<std::atomic<bool>>(false);
  // The task holds its own copy of the key and of the flag's shared pointer, never the members.
  running_ = std::async(std::launch::async, [key, stop = stop_] {
    Measure measure;
    const std::unique_ptr<MediaFile> song = open_media_file(key.path);
    if (!song) return measure;
    MediaReader& reader = song->reader();
    const SampleSpan span = span_of_units(reader, key.left, key.right);
    const auto gain =
        conversion::measure_level_gain(*song, span, key.level, key.target, [&stop] { return stop->load(); });
    if (!gain) return measure;
    measure.read = true;
    measure.frames = span.count();
    measure.sample_rate = reader.sample_rate();
    // A zero denominator leaves the gain at 1.0.
    if (gain->denominator != 0)
      measure.gain = static_cast<double>(gain->numerator) / static_cast<double>(gain->denominator);
    return measure;
  });
}

std::optional<FragmentShape> PlayItLevel::shape(const WString& path, std::int64_t left, std::int64_t right,
                                                const conversion::RingtoneOptions& options) {
  prepare(path, left, right, options);
  // Kept for the next time: only a newer fragment or level replaces it.
  if (running_.valid()) done_ = running_.get();
  // prepare left either a task, now taken, or a kept result, so done_ is set.
  const Measure& measure = *done_;
  get_log() << "PlayItLevel::shape read=" << measure.read << " frames=" << measure.frames << " gain=" << measure.gain
            << "\n";
  if (!measure.read) return std::nullopt;
  const double rate = measure.sample_rate;
  // Fades from seconds to frames: 0.5 s at 44100 Hz rounds to 22050.
  return FragmentShape{measure.frames, std::llround(options.fade_in * rate), std::llround(options.fade_out * rate),
                       measure.gain};
}

}  // namespace cadenzo
