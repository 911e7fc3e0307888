/*
 * Runs the base form setup, installs the controls layer, then loads the controls test skin sized
 * to the headless screen and stops the test unless its version check passes.
 */
#include "controls/controls_fixture.h"

#include "base/device_quirks.h"
#include "base/host_path.h"

namespace cadenzo::testing_forms {

void ControlsTest::SetUp() {
  FormTest::SetUp();
  install_controls();
  const ScreenInfo screen = screen_info();
  skin = std::make_unique<Properties>(from_host_path(CADENZO_CONTROLS_SKIN),
                                      platform::Size{screen.width, screen.height}, platform::Size{0, 0});
  ASSERT_TRUE(skin->check_version(u"Cadenzo_1.1", {screen.width, screen.height}));
}

}  // namespace cadenzo::testing_forms
