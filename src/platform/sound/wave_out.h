#pragma once
// The wave-out device: PCM buffers queued to the sound output, played in order and
// handed back one by one through thread messages to the thread named at open.
// Notifications, in the order of events: mm_wom_open (wparam: the handle's value) once the
// device is open, mm_wom_done (wparam: handle, lparam: the WaveHeader*) for every
// buffer played or returned by a reset, mm_wom_close (wparam: handle) after close.
// All functions are safe from any thread; a stale handle is refused, never followed.
#include <cstdint>

#include "platform/window/types.h"

namespace cadenzo::platform {

inline constexpr std::uint32_t mm_wom_open = 0x03BB;
inline constexpr std::uint32_t mm_wom_close = 0x03BC;
inline constexpr std::uint32_t mm_wom_done = 0x03BD;

inline constexpr std::uint16_t wave_format_pcm = 1;

struct WaveFormat {
  std::uint16_t format_tag = wave_format_pcm;
  std::uint16_t channels = 0;
  std::uint32_t samples_per_second = 0;
  std::uint32_t average_bytes_per_second = 0;
  std::uint16_t block_align = 0;
  std::uint16_t bits_per_sample = 0;
  std::uint16_t extra_size = 0;
};

// Header flags.
inline constexpr std::uint32_t wave_header_done = 0x01;
inline constexpr std::uint32_t wave_header_prepared = 0x02;
inline constexpr std::uint32_t wave_header_in_queue = 0x10;

// A buffer of the caller's: it must stay alive while it is queued.
struct WaveHeader {
  std::uint8_t* data = nullptr;
  std::uint32_t buffer_length = 0;  // bytes to play
  std::uintptr_t user = 0;          // the caller's own
  std::uint32_t flags = 0;
};

enum class WaveResult {
  ok,
  bad_handle,     // not an open device
  no_driver,      // no sound output installed or available
  bad_format,     // not 8/16-bit PCM with consistent sizes
  not_prepared,   // write of a header that was not prepared
  still_playing,  // close or unprepare while buffers are queued
};

// An open device. Every open gets a handle never given before, so a notification
// still queued for a closed device never matches the device opened after it.
struct WaveOutHandle {
  WParam value = 0;  // 0: no device
  explicit operator bool() const { return value != 0; }
  bool operator==(const WaveOutHandle&) const = default;
};

// Opens the sound output for `format`; notifications go to `notify_thread`'s queue.
WaveResult wave_out_open(WaveOutHandle* handle, const WaveFormat& format, ThreadId notify_thread);
WaveResult wave_out_prepare_header(WaveOutHandle handle, WaveHeader* header);
WaveResult wave_out_unprepare_header(WaveOutHandle handle, WaveHeader* header);
// Queues a prepared buffer behind the others.
WaveResult wave_out_write(WaveOutHandle handle, WaveHeader* header);
// Stops playing and returns every queued buffer at once; the position starts again at 0.
WaveResult wave_out_reset(WaveOutHandle handle);
// Refused while buffers are queued. The handle is invalid once this returns ok.
WaveResult wave_out_close(WaveOutHandle handle);
// Sample frames played since open or the last reset.
WaveResult wave_out_get_position(WaveOutHandle handle, std::uint32_t* samples);
// Low 16 bits left, high 16 bits right; 0xFFFF is full volume.
WaveResult wave_out_set_volume(WaveOutHandle handle, std::uint32_t volume);

}  // namespace cadenzo::platform
