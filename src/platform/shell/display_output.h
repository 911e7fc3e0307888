#pragma once
// What the device shell needs from a display backend: somewhere to show frames, and
// a way to wake the UI thread's wait.
#include "platform/gfx/bitmap.h"

namespace cadenzo::platform {

class DisplayOutput {
 public:
  virtual ~DisplayOutput() = default;
  // Shows a whole frame of the screen. UI thread.
  virtual void present(const Bitmap& frame) = 0;
  // The screen turned: frames from now on have this size. UI thread.
  virtual void screen_resized(Size size) { (void)size; }
  // The program's screen was left for the device's home screen: a desktop window
  // gets out of the way (minimises). UI thread.
  virtual void left_screen() {}
  // Another copy of the program handed over to this one: a desktop window comes to the
  // front (restored if it was minimised) and takes the keyboard. UI thread.
  virtual void bring_to_front() {}
  // Ends the UI thread's current or next wait for input. Any thread.
  virtual void wake() = 0;
};

}  // namespace cadenzo::platform
