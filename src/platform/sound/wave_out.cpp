/*
 * Implements the wave-out device over an installable driver. Open checks the format, asks the
 * installed driver for a renderer and files the new WaveOut in a registry keyed by handle value;
 * every later call finds its device under the registry lock. The program queues headers with
 * write, the renderer pulls bytes with render, and each fully played or reset header goes back as
 * mm_wom_done to the notify thread. Close is refused until the queue is empty, then drops the
 * renderer before posting mm_wom_close.
 */
#include "platform/sound/wave_out.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/sound/wave_out_driver.h"
#include "platform/window/message_queue.h"

namespace cadenzo::platform {

// Used from two sides, the renderer calling render and the API calls made behind the registry
// lock; mutex_ keeps them apart.
class WaveOut final : public WaveOutStream {
 public:
  WaveOut(const WaveFormat& format, ThreadId notify, WaveOutHandle handle)
      : format_(format), notify_(notify), handle_(handle) {}

  std::size_t render(std::uint8_t* out, std::size_t size) override;
  void write(WaveHeader* header);
  void reset();
  bool idle();
  std::uint32_t position();
  void set_volume(std::uint32_t volume);
  void notify(std::uint32_t message, WaveHeader* header = nullptr) {
    post_thread_message(notify_, message, handle_.value, reinterpret_cast<LParam>(header));
  }

  std::unique_ptr<WaveOutRenderer> renderer;

 private:
  void apply_volume(std::uint8_t* bytes, std::size_t size) const;

  const WaveFormat format_;
  const ThreadId notify_;
  const WaveOutHandle handle_;
  std::mutex mutex_;  // guards the queue, the offset into its head, the count and the volume
  std::deque<WaveHeader*> queue_;
  // Bytes of the queue's head already copied out.
  std::size_t offset_ = 0;
  // Bytes handed to the renderer since open or the last reset; position is derived from it.
  std::uint64_t played_bytes_ = 0;
  // Low 16 bits left, high 16 bits right; all ones skips scaling.
  std::uint32_t volume_ = 0xFFFFFFFF;
};

namespace {

std::mutex registry_mutex;  // guards live_devices, last_handle and installed_driver
std::unordered_map<WParam, std::unique_ptr<WaveOut>> live_devices;
// Only grows, so a handle value is never given twice, even when an open fails after taking one.
WParam last_handle = 0;
std::shared_ptr<WaveOutDriver> installed_driver;

// Runs `operation` on the device while it cannot be closed under it.
template <typename Operation>
WaveResult with_device(WaveOutHandle handle, Operation operation) {
  // The registry lock stays held through operation, so close cannot remove the device while it
  // runs.
  std::lock_guard lock(registry_mutex);
  const auto device = live_devices.find(handle.value);
  if (device == live_devices.end()) return WaveResult::bad_handle;
  return operation(*device->second);
}

bool valid_format(const WaveFormat& f) {
  // The sizes must agree: 44100 Hz stereo 16-bit needs block_align 4 and 176400 bytes per second.
  return f.format_tag == wave_format_pcm && f.channels >= 1 && f.channels <= 8 &&
         (f.bits_per_sample == 8 || f.bits_per_sample == 16) && f.samples_per_second >= 1000 &&
         f.samples_per_second <= 384000 && f.block_align == f.channels * f.bits_per_sample / 8 &&
         f.average_bytes_per_second == f.samples_per_second * f.block_align;
}

}  // namespace

void set_wave_out_driver(std::shared_ptr<WaveOutDriver> driver) {
  std::lock_guard lock(registry_mutex);
  installed_driver = std::move(driver);
}

// Fills out from the queue in order, crossing into the next buffer as each runs out, and returns
// the bytes filled: fewer than size once the queue runs dry, 0 on an empty queue.
std::size_t WaveOut::render(std::uint8_t* out, std::size_t size) {
  std::lock_guard lock(mutex_);
  std::size_t done = 0;
  while (done < size && !queue_.empty()) {
    WaveHeader* head = queue_.front();
    const std::size_t n = std::min(size - done, head->buffer_length - offset_);
    std::memcpy(out + done, head->data + offset_, n);
    done += n;
    offset_ += n;
    if (offset_ >= head->buffer_length) {
      queue_.pop_front();
      offset_ = 0;
      // A buffer is handed back only once its last byte is copied out, marked done and no longer
      // queued.
      head->flags = (head->flags & ~wave_header_in_queue) | wave_header_done;
      notify(mm_wom_done, head);
    }
  }
  // Volume is applied to the copied bytes, not the caller's buffers, so a volume change only
  // affects what is rendered after it.
  played_bytes_ += done;
  apply_volume(out, done);
  return done;
}

void WaveOut::apply_volume(std::uint8_t* bytes, std::size_t size) const {
  const std::uint32_t left = volume_ & 0xFFFF;
  const std::uint32_t right = volume_ >> 16;
  if (left == 0xFFFF && right == 0xFFFF) return;
  const std::size_t width = format_.bits_per_sample / 8;
  for (std::size_t i = 0, sample = 0; i + width <= size; i += width, ++sample) {
    // In stereo, even samples take the left level and odd ones the right; any other channel count
    // uses the left level for every sample.
    const std::int64_t level = (format_.channels == 2 && sample % 2 == 1) ? right : left;
    if (width == 2) {
      const auto v = static_cast<std::int16_t>(bytes[i] | (bytes[i + 1] << 8));
      // A 16-bit sample is scaled by level/0xFFFF: 1000 at level 0x8000 gives 1000*32768/65535 =
      // 500.
      const auto scaled = static_cast<std::uint16_t>(static_cast<std::int16_t>(v * level / 0xFFFF));
      bytes[i] = static_cast<std::uint8_t>(scaled & 0xFF);
      bytes[i + 1] = static_cast<std::uint8_t>(scaled >> 8);
    } else {
      // 8-bit samples are unsigned around 128: 200 at level 0x8000 gives 72*32768/65535 = 36, plus
      // 128 is 164.
      bytes[i] = static_cast<std::uint8_t>((bytes[i] - 128) * level / 0xFFFF + 128);
    }
  }
}

void WaveOut::write(WaveHeader* header) {
  std::lock_guard lock(mutex_);
  // A header is marked queued and not done first, even one that completes at once.
  header->flags = (header->flags & ~wave_header_done) | wave_header_in_queue;
  if (header->buffer_length == 0) {
    // Nothing to play: it is done at once.
    header->flags = (header->flags & ~wave_header_in_queue) | wave_header_done;
    notify(mm_wom_done, header);
    return;
  }
  queue_.push_back(header);
}

void WaveOut::reset() {
  std::lock_guard lock(mutex_);
  // Every queued buffer goes back in queue order, the partly played head included.
  for (WaveHeader* header : queue_) {
    header->flags = (header->flags & ~wave_header_in_queue) | wave_header_done;
    notify(mm_wom_done, header);
  }
  queue_.clear();
  offset_ = 0;
  played_bytes_ = 0;
}

bool WaveOut::idle() {
  std::lock_guard lock(mutex_);
  return queue_.empty();
}

std::uint32_t WaveOut::position() {
  std::lock_guard lock(mutex_);
  // Frames are bytes over block_align: 8820 bytes at block_align 4 is 2205.
  return static_cast<std::uint32_t>(played_bytes_ / format_.block_align);
}

void WaveOut::set_volume(std::uint32_t volume) {
  std::lock_guard lock(mutex_);
  volume_ = volume;
}

WaveResult wave_out_open(WaveOutHandle* handle, const WaveFormat& format, ThreadId notify_thread) {
  // The caller's handle is cleared first, so any failure leaves it 0.
  if (!handle) return WaveResult::bad_handle;
  *handle = {};
  if (!valid_format(format)) return WaveResult::bad_format;
  std::shared_ptr<WaveOutDriver> driver;
  WaveOutHandle opened;
  {
    std::lock_guard lock(registry_mutex);
    driver = installed_driver;
    opened.value = ++last_handle;
  }
  if (!driver) return WaveResult::no_driver;
  auto device = std::make_unique<WaveOut>(format, notify_thread, opened);
  // The driver gets the device before it is registered; no API call can reach it until the emplace
  // below.
  device->renderer = driver->open(format, *device);
  if (!device->renderer) return WaveResult::no_driver;
  WaveOut& live = *device;
  {
    std::lock_guard lock(registry_mutex);
    live_devices.emplace(opened.value, std::move(device));
  }
  // mm_wom_open is posted only after the device is registered, and the handle is written back
  // last.
  live.notify(mm_wom_open);
  *handle = opened;
  return WaveResult::ok;
}

WaveResult wave_out_prepare_header(WaveOutHandle handle, WaveHeader* header) {
  if (!header) return WaveResult::bad_handle;
  return with_device(handle, [&](WaveOut&) {
    // Preparing clears done; write refuses a header without the prepared flag.
    header->flags = (header->flags | wave_header_prepared) & ~wave_header_done;
    return WaveResult::ok;
  });
}

WaveResult wave_out_unprepare_header(WaveOutHandle handle, WaveHeader* header) {
  if (!header) return WaveResult::bad_handle;
  return with_device(handle, [&](WaveOut&) {
    // A queued header cannot be unprepared until it is played or reset.
    if (header->flags & wave_header_in_queue) return WaveResult::still_playing;
    header->flags &= ~wave_header_prepared;
    return WaveResult::ok;
  });
}

WaveResult wave_out_write(WaveOutHandle handle, WaveHeader* header) {
  if (!header) return WaveResult::bad_handle;
  return with_device(handle, [&](WaveOut& device) {
    if (!(header->flags & wave_header_prepared)) return WaveResult::not_prepared;
    device.write(header);
    return WaveResult::ok;
  });
}

WaveResult wave_out_reset(WaveOutHandle handle) {
  return with_device(handle, [](WaveOut& device) {
    device.reset();
    return WaveResult::ok;
  });
}

WaveResult wave_out_close(WaveOutHandle handle) {
  std::unique_ptr<WaveOut> device;
  {
    std::lock_guard lock(registry_mutex);
    const auto live = live_devices.find(handle.value);
    if (live == live_devices.end()) return WaveResult::bad_handle;
    // The idle check and the removal happen under one hold of the registry lock, so no write can
    // slip in between.
    if (!live->second->idle()) return WaveResult::still_playing;
    device = std::move(live->second);
    live_devices.erase(live);
  }
  // Stops the renderer before the device goes: it may be inside render right now.
  device->renderer.reset();
  // The handle is already gone from the registry, so any call after this gets bad_handle.
  device->notify(mm_wom_close);
  return WaveResult::ok;
}

WaveResult wave_out_get_position(WaveOutHandle handle, std::uint32_t* samples) {
  if (!samples) return WaveResult::bad_handle;
  return with_device(handle, [&](WaveOut& device) {
    *samples = device.position();
    return WaveResult::ok;
  });
}

WaveResult wave_out_set_volume(WaveOutHandle handle, std::uint32_t volume) {
  return with_device(handle, [&](WaveOut& device) {
    device.set_volume(volume);
    return WaveResult::ok;
  });
}

}  // namespace cadenzo::platform
