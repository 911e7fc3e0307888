#pragma once
// What a sound backend supplies to the wave-out device: something that takes bytes
// from an open device at the device's pace, on a thread of its own.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/sound/wave_out.h"

namespace cadenzo::platform {

// The open device as a renderer sees it.
class WaveOutStream {
 public:
  virtual ~WaveOutStream() = default;
  // Copies up to `size` queued bytes to `out`, handing back each buffer as it is used
  // up. May return fewer than asked (0 when nothing is queued); the renderer plays
  // silence for the rest. Safe from the renderer's thread.
  virtual std::size_t render(std::uint8_t* out, std::size_t size) = 0;
};

// One open device's output. Its destruction stops all calls to render.
class WaveOutRenderer {
 public:
  virtual ~WaveOutRenderer() = default;
};

class WaveOutDriver {
 public:
  virtual ~WaveOutDriver() = default;
  // Starts rendering `stream` in `format`; null when the output cannot be opened.
  virtual std::unique_ptr<WaveOutRenderer> open(const WaveFormat& format, WaveOutStream& stream) = 0;
};

// The driver every later open uses (null: none, opens fail). Safe from any thread;
// devices already open keep theirs.
void set_wave_out_driver(std::shared_ptr<WaveOutDriver> driver);

}  // namespace cadenzo::platform
