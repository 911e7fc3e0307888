#pragma once
// The sound card through SDL2: each open wave-out device gets an SDL audio device
// whose callback takes the queued buffers and plays silence when they run out.
namespace cadenzo::platform {

// Starts SDL's audio and makes every later wave-out open use it. False (nothing
// installed) when SDL has no usable audio driver here.
bool install_sdl_wave_out();

}  // namespace cadenzo::platform
