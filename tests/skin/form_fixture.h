#pragma once
// Forms on the headless screen, on the test's own thread: the device (from
// CADENZO_TEST_DEVICE: pocketpc, pocketpc5 or smartphone; fixed for the process), the
// screen and shell, the Application with its scheduler, and the forms test skin.
// Message boxes are recorded and answered at once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/headless/screen/headless_display.h"
#include "platform/shell/device_shell.h"
#include "platform/system/device_profile.h"
#include "scheduler/application.h"
#include "skin/form.h"
#include "skin/properties.h"

namespace cadenzo::testing_forms {

// The device kind this process runs as.
platform::DeviceKind test_device();
bool is_smartphone_device();
bool has_soft_keys_device();

struct ShownBox {
  WString text;
  WString caption;
};

class FormTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Dispatches what is queued (injected input included), without waiting.
  void pump();
  // A stylus tap (or press, or release) at a point of the form's client area.
  void tap(Form& form, platform::Point client_point);
  void press(Form& form, platform::Point client_point);
  void release(Form& form, platform::Point client_point);
  void key(std::uint32_t virtual_key);
  // The composed screen; a pixel of the form's client area.
  platform::Color pixel(Form& form, platform::Point client_point);
  // A point inside the control, `inset` pixels from its top-left corner.
  static platform::Point inside(const Control& control, int inset = 3);
  static platform::Point centre(const Control& control);
  // Skin lengths as this device's scale makes them.
  int scaled(int value) const { return value * skin->scale(); }

  std::unique_ptr<platform::HeadlessDisplay> display;
  std::unique_ptr<platform::DeviceShell> shell;
  std::unique_ptr<Application> application;
  std::unique_ptr<Properties> skin;
  std::vector<ShownBox> boxes;
  platform::DeviceProfile saved_profile;
};

// A control that reads only the common properties and records what reaches it.
class RecordingControl : public Control {
 public:
  RecordingControl(ControlContainer& owner, WStringView name, ControlMode mode = ControlMode::form_control)
      : Control(owner, name, mode) {}
  void on_left_down(platform::Point, bool) override { events.push_back("down"); }
  void on_left_up(platform::Point, bool) override { events.push_back("up"); }
  void on_right_down(platform::Point, bool) override { events.push_back("right down"); }
  void on_right_up(platform::Point, bool) override { events.push_back("right up"); }
  void on_pointer_enter() override { events.push_back("enter"); }
  void on_pointer_leave(Control*) override { events.push_back("leave"); }
  void on_timer_tick(WindowTimerId) override { events.push_back("tick"); }
  bool on_key_down(Key key) override {
    events.push_back("key " + std::string(key_name(key)));
    if (on_key) on_key(key);
    return takes_keys;
  }
  std::function<void(Key)> on_key;
  std::vector<std::string> events;
  bool takes_keys = false;
};

// Notes every notification it is given.
class RecordingController : public NotificationSink {
 public:
  int on_action(Control* sender, platform::Point) override { return note("action", sender); }
  int on_command(Control* sender, WStringView command) override {
    commands.emplace_back(command);
    return note("command", sender);
  }
  int on_state_changed(Control* sender) override { return note("state", sender); }
  int on_selection_changed(Control* sender) override { return note("selection", sender); }
  int on_position_request(Control* sender, double position) override {
    positions.push_back(position);
    return note("position", sender);
  }
  int on_focus_request(Control* sender) override { return note("focus", sender); }

  std::vector<std::string> events;
  std::vector<WString> commands;
  std::vector<double> positions;

 private:
  int note(const char* what, Control* sender) {
    std::string name;
    if (sender) {
      for (char16_t c : sender->name()) name += static_cast<char>(c);
    }
    events.push_back(std::string(what) + " " + name);
    return 0;
  }
};

}  // namespace cadenzo::testing_forms
