/*
 * Implements the form fixture. It picks the device kind from the environment, then builds a
 * headless display, a device shell, the application and the forms skin under that device's
 * profile, and tears them down in reverse. The input helpers inject stylus and key events at
 * screen coordinates and then pump the queue, so handlers have run before the test checks
 * anything. Pixel reads pump first and then compose the shell's screen.
 */
#include "skin/form_fixture.h"

#include <cstdlib>

#include "base/device_quirks.h"
#include "base/host_path.h"
#include "platform/shell/message_box.h"
#include "platform/system/utf.h"
#include "platform/window/geometry.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"

namespace cadenzo::testing_forms {

platform::DeviceKind test_device() {
  // Without CADENZO_TEST_DEVICE the process runs as pocket_pc_soft_keys; the variable is read on
  // every call.
  platform::DeviceKind kind = platform::DeviceKind::pocket_pc_soft_keys;
  if (const char* name = std::getenv("CADENZO_TEST_DEVICE")) platform::parse_device_kind(name, kind);
  return kind;
}

bool is_smartphone_device() { return test_device() == platform::DeviceKind::smartphone; }
// Every kind except plain pocket_pc counts as having soft keys, smartphone included.
bool has_soft_keys_device() { return test_device() != platform::DeviceKind::pocket_pc; }

void FormTest::SetUp() {
  saved_profile = platform::device_profile();
  // The profile is switched before anything else is created, so the display, shell, application
  // and skin are all made under the test device; the previous profile is kept for TearDown.
  platform::set_device_profile(platform::default_profile(test_device()));
  display = std::make_unique<platform::HeadlessDisplay>();
  shell = std::make_unique<platform::DeviceShell>(*display);
  display->attach(shell.get());
  // Every message box is recorded in boxes and answered with OK at once, so no test blocks on a
  // dialog.
  platform::set_message_box_handler(
      [this](platform::WindowHandle, std::u16string_view text, std::u16string_view caption, std::uint32_t) {
        boxes.push_back({WString(text), WString(caption)});
        return platform::command_id::ok;
      });
  application = std::make_unique<Application>(1, u"Cadenzo");
  const ScreenInfo screen = screen_info();
  skin = std::make_unique<Properties>(from_host_path(CADENZO_FORMS_SKIN), platform::Size{screen.width, screen.height},
                                      platform::Size{0, 0});
  // A skin that fails the version check for this screen size stops the test here, before any form
  // is built.
  ASSERT_TRUE(skin->check_version(u"Cadenzo_1.1", {screen.width, screen.height}));
}

void FormTest::TearDown() {
  // Pending messages are dispatched while the skin, application and display still exist. Objects
  // then go in reverse order of creation: the shell is detached from the display before it is
  // destroyed, and the device profile is restored last.
  pump();
  skin.reset();
  application.reset();
  platform::set_message_box_handler({});
  display->attach(nullptr);
  shell.reset();
  display.reset();
  platform::set_device_profile(saved_profile);
}

void FormTest::pump() {
  platform::Message m;
  // Each round first lets the display turn its own work into messages, then drains the queue.
  // Three fixed rounds give the effects of one dispatch a chance to reach the queue and be
  // handled, without waiting on any timer.
  for (int round = 0; round < 3; ++round) {
    display->pump();
    // A display asked to quit posts a quit message at every look: stop there.
    while (platform::peek_message(m, {}, true) && m.id != platform::msg::quit) platform::dispatch_message(m);
  }
}

void FormTest::press(Form& form, platform::Point p) {
  // Injection takes screen coordinates, so the client point is converted through the form's
  // window.
  display->inject_pointer(platform::PointerAction::down, platform::client_to_screen(form.window(), p));
  pump();
}

void FormTest::release(Form& form, platform::Point p) {
  display->inject_pointer(platform::PointerAction::up, platform::client_to_screen(form.window(), p));
  pump();
}

void FormTest::tap(Form& form, platform::Point p) {
  press(form, p);
  // Press and release each pump, so handlers see the down before the up is injected.
  release(form, p);
}

void FormTest::key(std::uint32_t virtual_key) {
  display->inject_key(virtual_key, true);
  display->inject_key(virtual_key, false);
  // Down and up are both injected before a single pump, so they sit in the queue together.
  pump();
}

platform::Color FormTest::pixel(Form& form, platform::Point p) {
  pump();
  const platform::Point s = platform::client_to_screen(form.window(), p);
  return shell->compose().pixel(s.x, s.y);
}

platform::Point FormTest::inside(const Control& control, int inset) {
  return {control.position().x + inset, control.position().y + inset};
}

platform::Point FormTest::centre(const Control& control) {
  // These are integer halves: a control at (50, 0) sized 40 by 40 gives (70, 20).
  return {control.position().x + control.size().width / 2, control.position().y + control.size().height / 2};
}

}  // namespace cadenzo::testing_forms
