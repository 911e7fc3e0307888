#pragma once
// The silent sound output: each open device is consumed at its format's real rate on
// a clock of its own, so positions and durations behave as with a sound card. When
// nothing is queued the clock waits for the next buffer instead of counting silence.
#include <memory>

#include "platform/sound/wave_out_driver.h"

namespace cadenzo::platform {

// Makes every later wave-out open use the clock. Safe from any thread.
void install_clock_wave_out();
// The clock driver itself, for wrapping.
std::shared_ptr<WaveOutDriver> clock_wave_out_driver();

}  // namespace cadenzo::platform
