#pragma once
// Runs a script against a form while the form runs modally (the script ends the run by
// asking the program to quit, so once per display). The failure, empty when none.
#include <string>

#include "platform/backend/headless/screen/headless_display.h"
#include "platform/script/script_runner.h"
#include "skin/form.h"

namespace cadenzo::testing_forms {

inline std::string run_script(platform::HeadlessDisplay& display, Form& form, const std::string& script) {
  std::string error;
  auto steps = platform::parse_script(script, error);
  if (!steps) return "parse: " + error;
  platform::ScriptRunner runner(display, std::move(*steps));
  runner.start();
  form.do_modal();  // ends when the runner asks the program to quit
  runner.join();
  return runner.failure();
}

}  // namespace cadenzo::testing_forms
