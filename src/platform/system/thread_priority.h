#pragma once
// Background work that must not take the processor from the screen or the sound: the
// calling thread runs at a lower priority from now on (a niceness of its own on Linux).
namespace cadenzo::platform {

void lower_current_thread_priority();

}  // namespace cadenzo::platform
