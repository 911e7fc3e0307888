#pragma once
// The preview: an opened file playing from a position through the fader into the
// wave-out player. The player and the fader live as long as the preview; the source
// only while a preview is open. UI thread; the player pulls through the fader on its
// own thread.
#include <cstdint>
#include <memory>
#include <optional>

#include "audio/player/player_pcm.h"
#include "audio/readers/media_file.h"
#include "audio/stages/fragment_fader.h"
#include "audio/stages/preview_fader.h"
#include "base/wide_string.h"

namespace cadenzo {

class Preview {
 public:
  Preview();
  // Stops first, so the player's thread is done with the source before it goes.
  ~Preview();
  Preview(const Preview&) = delete;
  Preview& operator=(const Preview&) = delete;

  // Opens `path` and plays it from `position` (the reader's units; below 1 is the
  // start). False, with nothing open, when the file does not open or the player does
  // not start. With a shape, the sound passes its level and fades (a ring tone heard as
  // it will be saved) until the next start.
  bool start(WStringView path, std::int64_t position, const std::optional<FragmentShape>& shape = std::nullopt);
  // Stops the player and closes the source.
  void stop();
  // Plays on from `position` (below 1 is the start).
  void seek(std::int64_t position);
  // Lets the player play out what it holds and then finish: no more is pulled.
  void let_play_out();

  bool is_open() const { return source_ != nullptr; }
  // The open source, or null.
  MediaFile* source() const { return source_.get(); }
  // The player has played everything it was given (true when nothing is open).
  bool is_finished();
  // The position being heard now: where the preview was last sent, plus what has
  // gone through the fader since, less what the player still holds. 0 when nothing
  // is open.
  std::int64_t audible_position();

  // The fader's settings, and its count of frames since they were set (restarted by
  // restart_fade_clock).
  void set_fade(double start, double end, bool fade_in);
  void restart_fade_clock();
  double fade_clock_seconds() { return fader_.elapsed_seconds(); }

 private:
  void seek_source(std::int64_t position);
  void close_source();

  PreviewFader fader_;
  std::unique_ptr<FragmentFader> shaper_;  // between the source and the fader, when shaped
  PlayerPCM player_;
  std::unique_ptr<MediaFile> source_;
  std::int64_t sent_to_ = 0;          // where the preview was last started or sent
  std::int64_t fader_frames_at_ = 0;  // the fader's count then, less its restarts since
};

}  // namespace cadenzo
