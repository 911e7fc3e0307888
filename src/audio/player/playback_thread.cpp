/*
 * Runs playback on a thread of its own. The user-interface side sets flags and a request number,
 * then posts a command message. run dispatches that command and the device's open, done and close
 * notifications, and each handler takes the player's lock. A play moves the thread from idle to
 * playing: the first chunk fixes the device format, open_device sizes the buffers, and each open
 * or done notification refills the free buffers through keep_going. When the data ends or changes
 * format the state becomes draining. Once every buffer is back the device closes, and its close
 * notification returns the thread to idle with a fresh command.
 */
#include "audio/player/playback_thread.h"

#include <algorithm>
#include <cstring>

#include "base/log.h"
#include "platform/window/message_queue.h"

namespace cadenzo {

PlaybackThread::PlaybackThread(AudioSink& player) : player_(player) {}

bool PlaybackThread::post_command() { return platform::post_thread_message(thread_id(), command_message, 0, 0); }

bool PlaybackThread::request_play() {
  // Waiting on started_ makes sure run has already created the message queue before the command is
  // posted to it.
  started_.wait();
  play_requested_ = true;
  // The number is raised after the flag, so finished() reads false from here on. It stays false
  // until a command that read this number marks it.
  ++play_serial_;
  return post_command();
}

bool PlaybackThread::request_stop_playing() {
  started_.wait();
  play_requested_ = false;
  // Marking the current number makes finished() true at once, without waiting for the device.
  mark_finished(play_serial_);
  restart_ = true;
  return post_command();
}

std::uint32_t PlaybackThread::unplayed_frames() {
  LockGuard guard(player_.sink_lock());
  std::uint32_t played = 0;
  if (!device_ || platform::wave_out_get_position(device_, &played) != platform::WaveResult::ok) return 0;
  // Both counts start when the device opens, so 40000 queued with the position at 30000 gives
  // 10000. A position past the count gives 0 rather than wrapping around.
  return frames_queued_ > played ? frames_queued_ - played : 0;
}

void PlaybackThread::shut_down() {
  // A thread that never started has nothing to stop. Otherwise started_ must be set before the
  // stop command is posted.
  if (!is_running() && thread_id() == 0) return;
  started_.wait();
  request_stop();
  post_command();
  wait();
}

void PlaybackThread::run() {
  set_priority(1);
  platform::ensure_message_queue();
  started_.set();
  platform::Message message;
  while (!stop_requested() && platform::get_message(message)) {
    switch (message.id) {
      case command_message: on_command(); break;
      case platform::mm_wom_open: on_device_opened(platform::WaveOutHandle{message.wparam}); break;
      case platform::mm_wom_done:
        on_buffer_done(platform::WaveOutHandle{message.wparam},
                       reinterpret_cast<platform::WaveHeader*>(message.lparam));
        break;
      case platform::mm_wom_close: on_device_closed(platform::WaveOutHandle{message.wparam}); break;
      default: break;
    }
  }
  // A device still open when the loop ends is reset, so its buffers come back. Their headers are
  // then unprepared and the device is closed, all under the lock that unplayed_frames also takes.
  LockGuard guard(player_.sink_lock());
  if (device_) {
    platform::wave_out_reset(device_);
    for (platform::WaveHeader& header : headers_) platform::wave_out_unprepare_header(device_, &header);
    platform::wave_out_close(device_);
    device_ = {};
  }
}

void PlaybackThread::fetch_pending() {
  pending_ = fetch(player_, fetch_frames);
  // Every fetched frame is counted here; unplayed_frames subtracts the device position from this
  // count.
  frames_queued_ += pending_.frames();
}

void PlaybackThread::mark_finished(std::uint64_t serial) {
  std::uint64_t marked = finished_serial_;
  // The value only ever rises. If another mark already stored a higher number, the exchange
  // reloads it and the loop ends; a spurious weak failure just retries.
  while (marked < serial && !finished_serial_.compare_exchange_weak(marked, serial)) {
  }
}

void PlaybackThread::on_command() {
  LockGuard guard(player_.sink_lock());
  // Read before the data is looked at: a request that comes later is not served here.
  command_serial_ = play_serial_;
  if (restart_) {
    // A stop, perhaps followed by a play: what was fetched is not played. The device is
    // reset whether it still takes data or drains its last buffers; they come back and
    // the device closes the usual way, and the next run starts after that.
    restart_ = false;
    pending_ = {};
    // An idle thread has no device to reset. Otherwise draining makes the returned buffers lead to
    // a close and then a fresh idle step.
    if (state_ != State::idle) {
      state_ = State::draining;
      if (device_) platform::wave_out_reset(device_);
    }
  }
  // Only an idle thread starts a run. While the thread is playing or draining, the command posted
  // by reset_step serves the request later.
  if (play_requested_ && state_ == State::idle) {
    if (pending_.empty()) fetch_pending();
    if (!pending_.empty()) {
      // The first chunk's format, without its data, is what the device opens for and what later
      // chunks are compared against.
      open_format_ = pending_.with_data({});
      state_ = State::playing;
      open_device();
    } else if (all_free()) {
      mark_finished(command_serial_);
    }
  }
}

void PlaybackThread::open_device() {
  if (device_) return;
  platform::WaveFormat format;
  format.channels = static_cast<std::uint16_t>(open_format_.channels);
  format.samples_per_second = static_cast<std::uint32_t>(open_format_.sample_rate);
  format.bits_per_sample = static_cast<std::uint16_t>(open_format_.bits_per_sample);
  // For 16-bit stereo, block_align is 4; at 44100 Hz that gives 176400 bytes a second.
  format.block_align = static_cast<std::uint16_t>(format.bits_per_sample * format.channels / 8);
  format.average_bytes_per_second = format.samples_per_second * format.block_align;
  if (const platform::WaveResult result = platform::wave_out_open(&device_, format, thread_id());
      result != platform::WaveResult::ok) {
    // Nothing will notify us: the run ends here rather than waiting for ever.
    get_log() << "ERROR: PlayerPCM::open_device result=" << static_cast<int>(result) << " channels=" << format.channels
              << " bits=" << format.bits_per_sample << " rate=" << format.samples_per_second << "\n";
    device_ = {};
    state_ = State::idle;
    pending_ = {};
    open_format_ = {};
    open_failed_ = true;
    mark_finished(command_serial_);
    return;
  }
  open_failed_ = false;
  // This is buffer_milliseconds of audio: with 4-byte frames at 44100 Hz, 8820 frames make 35280
  // bytes. The areas are reallocated only when this size changes.
  const std::uint32_t size = format.block_align * (format.samples_per_second * buffer_milliseconds / 1000);
  if (size != buffer_size_) {
    buffer_size_ = size;
    for (auto& area : areas_) area.assign(size, 0);
  }
  // Each header points at its area with length and mark at zero, so every buffer starts free.
  for (int i = 0; i < buffer_count; ++i) headers_[i] = platform::WaveHeader{areas_[i].data(), 0, 0, 0};
  // What is pending now is the first thing this device will play.
  frames_queued_ = pending_.frames();
}

void PlaybackThread::close_device() {
  // The handle moves to closing_, so later done notifications no longer match device_ and the
  // close notification can be recognised.
  closing_ = device_;
  device_ = {};
  platform::wave_out_close(closing_);
}

void PlaybackThread::reset_step() {
  // Every buffer is marked free and the count restarts for the next device. The posted command
  // then carries on from idle.
  for (platform::WaveHeader& header : headers_) header.user = 0;
  state_ = State::idle;
  frames_queued_ = 0;
  open_format_ = {};
  post_command();
}

bool PlaybackThread::all_free() const {
  return std::all_of(headers_.begin(), headers_.end(), [](const platform::WaveHeader& h) { return h.user == 0; });
}

void PlaybackThread::keep_going() {
  // false means the data ended or changed format; what is already queued still plays out.
  if (state_ == State::playing && !fill_buffers()) state_ = State::draining;
  // The close waits until every buffer has come back from the device.
  if (state_ == State::draining && device_ && all_free()) close_device();
}

void PlaybackThread::on_device_opened(platform::WaveOutHandle device) {
  LockGuard guard(player_.sink_lock());
  // Notifications from a device already closed or replaced are ignored.
  if (device != device_ || !device_) return;
  platform::wave_out_set_volume(device_, 0xFFFFFFFF);
  keep_going();
}

void PlaybackThread::on_buffer_done(platform::WaveOutHandle device, platform::WaveHeader* header) {
  LockGuard guard(player_.sink_lock());
  if (device != device_ || !device_) return;
  // The returned buffer is free again, and keep_going refills it straight away.
  header->user = 0;
  platform::wave_out_unprepare_header(device_, header);
  keep_going();
}

void PlaybackThread::on_device_closed(platform::WaveOutHandle device) {
  LockGuard guard(player_.sink_lock());
  if (device != closing_ || !closing_) return;
  closing_ = {};
  if (state_ != State::draining) return;
  // The next command opens the device again for data of a new format, or for a play
  // requested meanwhile, or finds that all is played.
  reset_step();
}

bool PlaybackThread::fill_buffers() {
  for (platform::WaveHeader& header : headers_) {
    if (header.user != 0) continue;
    std::uint8_t* area = header.data;
    std::uint32_t size = 0;
    for (;;) {
      // Copies from the pending chunk until the buffer is full or the chunk is used up. Only an
      // emptied chunk leads to a new fetch.
      const std::uint32_t n = std::min(buffer_size_ - size, pending_.data.length());
      if (n) std::memcpy(area + size, pending_.data.data(), n);
      size += n;
      pending_.data = pending_.data.slice(n, pending_.data.length() - n);
      // Pending data left over means the buffer was filled to the end.
      if (size == buffer_size_ || !pending_.empty()) break;
      fetch_pending();
      // A chunk of another format stays pending and ends the fill; it plays once the device
      // reopens for it.
      if (pending_.empty() || !pending_.same_format(open_format_)) break;
    }
    if (size > 0) {
      header.buffer_length = size;
      header.user = 1;
      platform::wave_out_prepare_header(device_, &header);
      platform::wave_out_write(device_, &header);
    }
    // A short buffer means the data stopped, so the remaining free buffers are left empty and the
    // run starts draining.
    if (size < buffer_size_) return false;
  }
  return true;
}

}  // namespace cadenzo
