/*
 * Sets up forms as the program ships them. On top of FormTest it installs the controls, the form
 * automation and the clock-driven wave output, then loads the default skin at the screen's size
 * and the English texts from the application folder. run_while parses a script, starts its runner
 * on the display, runs the body on this thread, then dispatches messages until the queue ends, and
 * joins the runner.
 */
#include "workflow/support/shipped_forms.h"

#include "base/device_quirks.h"
#include "base/host_path.h"
#include "controls/install_controls.h"
#include "platform/backend/headless/sound/clock_wave_out.h"
#include "platform/script/script_runner.h"
#include "platform/window/message_queue.h"
#include "platform/window/messages.h"
#include "skin/form_automation.h"

namespace cadenzo::testing_forms {

void ShippedForms::SetUp() {
  FormTest::SetUp();
  install_controls();
  install_form_automation();
  platform::install_clock_wave_out();
  const std::string app = CADENZO_APP_DIR;
  const ScreenInfo screen = screen_info();
  skin = std::make_unique<Properties>(from_host_path(app + "/skins/default/default.skin"),
                                      platform::Size{screen.width, screen.height}, platform::Size{0, 0});
  // If the version check or the English file fails, SetUp stops and the test body does not run.
  ASSERT_TRUE(skin->check_version(u"Cadenzo_1.1", {screen.width, screen.height}));
  ASSERT_TRUE(skin->load_language(from_host_path(app + "/English.lng")));
}

void ShippedForms::TearDown() {
  platform::set_automation(nullptr);
  FormTest::TearDown();
}

std::string ShippedForms::run_while(const std::string& script, const std::function<void()>& body) {
  std::string error;
  auto steps = platform::parse_script(script, error);
  // A script that does not parse runs nothing, not even the body.
  if (!steps) return "parse: " + error;
  platform::ScriptRunner runner(*display, std::move(*steps));
  runner.start();
  body();
  // The steps after the one that ended the body still want answers: serve them until
  // the runner, done, asks the program to quit.
  for (platform::Message m; platform::get_message(m);) platform::dispatch_message(m);
  // Joined only after the loop ends; an empty failure string means every step passed.
  runner.join();
  return runner.failure();
}

std::string ShippedForms::run_modal(Form& form, const std::string& script) {
  return run_while(script, [&] { form.do_modal(); });
}

std::string ShippedForms::press(const std::string& control) { return "press control " + control + "\n"; }

}  // namespace cadenzo::testing_forms
