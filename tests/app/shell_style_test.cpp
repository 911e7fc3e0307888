// The skin's look for the shell's message boxes and menus: read from the shipped skin,
// and nothing from a skin that does not give it.
#include "app/shell_style.h"

#include <gtest/gtest.h>

#include "base/host_path.h"
#include "skin/properties.h"

namespace cadenzo {
namespace {

TEST(ShellStyle, TheShippedSkinGivesItsDesignAndAnotherSkinNothing) {
  for (const platform::Size screen : {platform::Size{240, 320}, platform::Size{176, 220}}) {
    Properties shipped(from_host_path(std::string(CADENZO_APP_DIR) + "/skins/default/default.skin"), screen, {0, 0});
    const platform::ShellSkinStyle style = read_shell_style(shipped);
    EXPECT_EQ(style.button_face, platform::rgb(30, 107, 134)) << screen.width;
    EXPECT_EQ(style.button_focus, platform::rgb(202, 130, 53));
    EXPECT_EQ(style.menu_highlight, platform::rgb(30, 107, 134));
    EXPECT_EQ(style.box_border, platform::rgb(211, 220, 227));
    EXPECT_EQ(style.button_radius_at_96, 6);
    EXPECT_TRUE(style.bold_buttons);
  }
  Properties other(from_host_path(std::string(CADENZO_SKIN_TEST_DATA) + "/test.skin"), {240, 320}, {0, 0});
  EXPECT_EQ(read_shell_style(other), platform::ShellSkinStyle{});
}

}  // namespace
}  // namespace cadenzo
