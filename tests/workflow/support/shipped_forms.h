#pragma once
// The program's forms on the headless screen of each device flavour, with the skins,
// art and English texts the build ships (see tests/skin/form_fixture.h for the
// screen, the shell and the message boxes), silent sound on the clock, and scripts
// that drive a form by its controls' names while it runs modally.
#include <string>

#include "skin/form_fixture.h"

namespace cadenzo::testing_forms {

class ShippedForms : public FormTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `form` modally while the script's steps run; the failure, if any. The script
  // ends by asking the program to quit, which ends every modal loop.
  std::string run_modal(Form& form, const std::string& script);
  // Runs the steps while `body` runs on the UI thread (it opens its own forms).
  std::string run_while(const std::string& script, const std::function<void()>& body);

  // The step that operates a control as its user would on this device: a tap where it
  // is drawn, its soft key (and menu entry) where it is one.
  static std::string press(const std::string& control);
};

}  // namespace cadenzo::testing_forms
