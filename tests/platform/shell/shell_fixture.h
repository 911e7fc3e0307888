#pragma once
// A device shell on an in-memory screen, on the test's own thread, with windows that
// record what they are sent. Input is injected and then pumped: modal parts (popups,
// message boxes) take the input injected before they open.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/backend/headless/screen/headless_display.h"
#include "platform/shell/device_shell.h"
#include "platform/system/device_profile.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace cadenzo::platform::testing_shell {

struct Seen {
  WindowHandle window;
  std::uint32_t id;
  WParam wparam;
  LParam lparam;
};

class ShellTest : public testing::Test {
 protected:
  // The profile the shell starts with; tests for other devices override it.
  virtual DeviceKind kind() const { return DeviceKind::pocket_pc_soft_keys; }

  void SetUp() override;
  void TearDown() override;

  // A visible top-level window that fills itself with `colour` when painted.
  WindowHandle make_window(Rect rect, Color colour, std::u16string caption = u"Test window",
                           std::uint32_t style = window_style::popup | window_style::visible);
  // Dispatches everything pending (injected input included), without waiting.
  void pump();
  // Runs `inject` on another thread once this thread rests in a modal loop (or in
  // any wait): for input meant for a popup or box that is not open yet.
  void later(std::function<void()> inject);
  // The messages a window received with this id.
  std::vector<Seen> received(WindowHandle window, std::uint32_t id) const;
  const Bitmap& screen() { return shell->compose(); }
  Rect work_area() const { return {0, shell->top_bar().bottom, shell->screen_rect().right, shell->bottom_bar().top}; }

  std::unique_ptr<HeadlessDisplay> display;
  std::unique_ptr<DeviceShell> shell;
  std::vector<WindowHandle> windows;
  std::vector<std::thread> helpers;
  DeviceProfile saved_profile;
};

// Every message the test windows received, in order.
extern std::vector<Seen> journal;

}  // namespace cadenzo::platform::testing_shell
