#pragma once
// The thread behind PlayerPCM: pulls PCM from the player's upstream and keeps six
// 200 ms buffers queued on the wave-out device. It is driven only by thread messages
// (the player's command and the device's open, done and close notifications) and by
// three flags the user-interface thread sets.
#include <array>
#include <atomic>
#include <vector>

#include "audio/core/audio_stage.h"
#include "base/event.h"
#include "base/worker_thread.h"
#include "platform/sound/wave_out.h"
#include "platform/window/types.h"

namespace cadenzo {

class PlaybackThread : public WorkerThread {
 public:
  // `player` is the sink whose upstream is pulled and whose lock guards all the
  // playback state below.
  explicit PlaybackThread(AudioSink& player);

  // The user-interface side; each waits until the thread's queue exists.
  bool request_play();
  bool request_stop_playing();
  // Everything asked for by the latest play request has been played (or it failed).
  bool finished() const { return finished_serial_ >= play_serial_; }
  bool open_failed() const { return open_failed_; }
  std::uint32_t unplayed_frames();
  // Ends the thread (the device is reset and closed) and waits for it.
  void shut_down();

  static constexpr std::uint32_t command_message = 0x0400;
  static constexpr int buffer_count = 6;
  static constexpr std::uint32_t buffer_milliseconds = 200;
  static constexpr std::uint32_t fetch_frames = 16384;

 protected:
  void run() override;

 private:
  enum class State { idle, playing, draining };

  bool post_command();
  void on_command();
  void on_device_opened(platform::WaveOutHandle device);
  void on_buffer_done(platform::WaveOutHandle device, platform::WaveHeader* header);
  void on_device_closed(platform::WaveOutHandle device);
  void keep_going();
  void open_device();
  void close_device();
  void reset_step();
  bool fill_buffers();  // false when the data ran out
  bool all_free() const;
  // All is played for every request up to `serial` (a later mark is kept).
  void mark_finished(std::uint64_t serial);
  void fetch_pending();

  AudioSink& player_;
  Event started_{Event::Reset::manual};
  std::atomic<bool> play_requested_{false};
  // Play requests are numbered; the thread marks the number up to which all is played.
  // A run that ends while a newer request is on its way marks only its own number, so
  // the new request is never seen as finished before it started.
  std::atomic<std::uint64_t> play_serial_{0};
  std::atomic<std::uint64_t> finished_serial_{0};
  std::uint64_t command_serial_ = 0;  // the request number the current command serves
  std::atomic<bool> restart_{false};
  std::atomic<bool> open_failed_{false};

  // Guarded by the player's lock.
  platform::WaveOutHandle device_;
  platform::WaveOutHandle closing_;  // closed, its close notification not yet seen
  std::array<platform::WaveHeader, buffer_count> headers_{};
  std::array<std::vector<std::uint8_t>, buffer_count> areas_;
  std::uint32_t buffer_size_ = 0;
  AudioChunk open_format_;
  AudioChunk pending_;
  std::uint32_t frames_queued_ = 0;
  State state_ = State::idle;
};

}  // namespace cadenzo
