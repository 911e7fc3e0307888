#pragma once
// Several objects watching the messages of one window: the first hook attached to a
// window replaces its procedure with a dispatcher, every hook sees every message (the
// latest attached first), and the saved procedure comes back when the last hook leaves
// or the window is destroyed. UI thread only.
#include "platform/window/types.h"

namespace cadenzo {

class WindowHook {
 public:
  WindowHook() = default;
  virtual ~WindowHook();  // detaches
  WindowHook(const WindowHook&) = delete;
  WindowHook& operator=(const WindowHook&) = delete;

  // Clear `pass_on` to consume the message; the result is then what the window returns.
  virtual platform::MessageResult on_message(std::uint32_t message, platform::WParam wparam, platform::LParam lparam,
                                             bool& pass_on) = 0;

  platform::WindowHandle window() const { return window_; }

  static void attach(WindowHook& hook, platform::WindowHandle window);
  static void detach(WindowHook& hook);

 private:
  platform::WindowHandle window_;
};

// The procedure a hooked window had before; empty when it has no hooks.
platform::WindowProcedure saved_window_procedure(platform::WindowHandle window);

}  // namespace cadenzo
