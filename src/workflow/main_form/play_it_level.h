#pragma once
// What "Play it" needs to play the fragment as it will be saved: its level gain,
// measured on a thread of its own as soon as the save panel shows (the fragment
// decoded once, as the save's first pass does), and its fades. A newer fragment or
// level replaces a measure still running. UI thread; the measure runs on its own.
#include <atomic>
#include <cstdint>
#include <future>
#include <optional>

#include "audio/stages/fragment_fader.h"
#include "base/wide_string.h"
#include "conversion/ringtone_options.h"

namespace cadenzo {

class PlayItLevel {
 public:
  PlayItLevel() = default;
  // Stops a measure still running and waits for it.
  ~PlayItLevel();
  PlayItLevel(const PlayItLevel&) = delete;
  PlayItLevel& operator=(const PlayItLevel&) = delete;

  // Starts measuring the fragment `left`..`right` (the song's own units) of `path` for
  // the level `options` choose, unless that measure is done or running.
  void prepare(const WString& path, std::int64_t left, std::int64_t right, const conversion::RingtoneOptions& options);
  // The fragment's shape for the options: waits for its measure (started here when it
  // was not). Nothing when the song cannot be read.
  std::optional<FragmentShape> shape(const WString& path, std::int64_t left, std::int64_t right,
                                     const conversion::RingtoneOptions& options);

 private:
  struct Key {
    WString path;
    std::int64_t left = 0, right = 0;
    conversion::Level level = conversion::Level::peak;
    double target = 0;
    bool operator==(const Key&) const = default;
  };
  struct Measure {
    bool read = false;
    std::int64_t frames = 0;
    int sample_rate = 0;
    double gain = 1.0;
  };
  void cancel();

  Key key_;
  std::future<Measure> running_;
  std::optional<Measure> done_;
  std::shared_ptr<std::atomic<bool>> stop_;
};

}  // namespace cadenzo
