#pragma once
// Plays PCM pulled from its upstream through the wave-out device, on a thread of its
// own (one level above normal priority), with six 200 ms buffers in flight. A change of
// format in the data closes the device and opens it again for the new format. The
// player is the active end of a pull chain: pushing data into it is a fatal error.
// play, stop, is_finished and unplayed_frames are for one controlling thread.
#include <memory>

#include "audio/core/audio_stage.h"
#include "audio/player/playback_thread.h"

namespace cadenzo {

class PlayerPCM : public AudioSink {
 public:
  // Starts the playback thread.
  PlayerPCM();
  // Stops the thread, which resets and closes the device, and waits for it.
  ~PlayerPCM() override;

  [[noreturn]] void on_data(const AudioChunk& chunk) override;

  // Starts pulling and playing; false when the command could not be posted.
  bool play();
  // Stops at once: finished becomes true now; the thread resets and closes the device.
  bool stop();
  // Everything requested has been played (or there was nothing, or the device failed).
  bool is_finished();
  // The last attempt to open the device failed (the run then ended as finished).
  bool device_failed() { return thread_->open_failed(); }
  // Frames fetched from upstream but not yet heard; 0 while no device is open.
  std::uint32_t unplayed_frames();

 private:
  std::unique_ptr<PlaybackThread> thread_;
};

}  // namespace cadenzo
