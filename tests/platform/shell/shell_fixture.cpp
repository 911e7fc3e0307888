/*
 * Sets up a headless display with a DeviceShell attached, under the device profile kind() picks,
 * and restores the earlier profile afterwards. Windows from make_window use test_procedure, which
 * logs each message into the global journal and paints its window in the colour stored for it.
 * Tests read behaviour back through received() and the composed screen. pump() drains the queue on
 * the calling thread, while later() runs injections on helper threads, which TearDown joins before
 * anything else.
 */
#include "platform/shell/shell_fixture.h"

#include <map>

#include "platform/gfx/window_surface.h"

namespace cadenzo::platform::testing_shell {

std::vector<Seen> journal;

namespace {

std::map<std::int64_t, Color> colours;

MessageResult test_procedure(WindowHandle w, std::uint32_t id, WParam wp, LParam lp) {
  journal.push_back({w, id, wp, lp});
  if (id == msg::paint) {
    PaintScope scope(w);
    // The fill is larger than any window, so the whole client area takes the window's colour.
    scope.context().fill_rect({0, 0, 10000, 10000}, colours[w.value]);
    return 0;
  }
  return default_window_procedure(w, id, wp, lp);
}

}  // namespace

void ShellTest::SetUp() {
  saved_profile = device_profile();
  set_device_profile(default_profile(kind()));
  // double_clicks lets these windows receive left_button_double_click.
  register_window_class({u"ShellTestWindow", class_style::double_clicks, test_procedure});
  display = std::make_unique<HeadlessDisplay>();
  shell = std::make_unique<DeviceShell>(*display);
  display->attach(shell.get());
  journal.clear();
}

void ShellTest::TearDown() {
  // Helpers are joined before anything they may touch is torn down. Windows then go newest first,
  // and the shell is detached and reset before the display it was built on.
  for (auto& helper : helpers) helper.join();
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) destroy_window(*it);
  pump();
  display->attach(nullptr);
  shell.reset();
  display.reset();
  set_device_profile(saved_profile);
}

WindowHandle ShellTest::make_window(Rect rect, Color colour, std::u16string caption, std::uint32_t style) {
  const WindowHandle w = create_window({u"ShellTestWindow", caption, style, {}, rect});
  colours[w.value] = colour;
  windows.push_back(w);
  return w;
}

void ShellTest::later(std::function<void()> inject) {
  helpers.emplace_back([this, inject = std::move(inject)] {
    // The injection waits until the display is idle.
    display->wait_until_idle(5000);
    inject();
  });
}

void ShellTest::pump() {
  Message m;
  while (peek_message(m, {}, true)) dispatch_message(m);
}

std::vector<Seen> ShellTest::received(WindowHandle window, std::uint32_t id) const {
  std::vector<Seen> found;
  for (const auto& s : journal) {
    if (s.window == window && s.id == id) found.push_back(s);
  }
  return found;
}

}  // namespace cadenzo::platform::testing_shell
