#pragma once
// Forms of the controls test skin (grid, scroll bars, menus, edit boxes) on the
// headless screen, with the controls layer installed: automatic controls, the menu
// managers of this process's device and the program's menu-bar templates.
#include "controls/install_controls.h"
#include "skin/form_fixture.h"

namespace cadenzo::testing_forms {

class ControlsTest : public FormTest {
 protected:
  void SetUp() override;
};

// Named colours of the test art.
inline constexpr platform::Color blue = platform::rgb(0x30, 0x50, 0xA0);
inline constexpr platform::Color red = platform::rgb(0xA0, 0x50, 0x30);
inline constexpr platform::Color green = platform::rgb(0x30, 0xA0, 0x50);
inline constexpr platform::Color dark = platform::rgb(0x20, 0x20, 0x20);
inline constexpr platform::Color white = platform::rgb(0xFF, 0xFF, 0xFF);
inline constexpr platform::Color panel_grey = platform::rgb(0x40, 0x40, 0x40);
inline constexpr platform::Color template_grey = platform::rgb(0x60, 0x60, 0x60);
inline constexpr platform::Color other_grey = platform::rgb(0x90, 0x90, 0x90);
inline constexpr platform::Color form_navy = platform::rgb(0x10, 0x20, 0x30);

}  // namespace cadenzo::testing_forms
