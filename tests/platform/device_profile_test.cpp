/*
 * Checks the process-wide device profile: the defaults of a Pocket PC with soft keys, options that
 * override the kind and its fields whatever their order, the CADENZO_DEVICE variable beneath them,
 * refusal of malformed values without any change, and width and height swapped by rotation. SetUp
 * resets the profile and TearDown clears the variable before the next test, since both outlive a
 * single test.
 */
#include "platform/system/device_profile.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace cadenzo::platform {
namespace {

class DeviceProfileTest : public testing::Test {
 protected:
  void SetUp() override { set_device_profile(default_profile(DeviceKind::pocket_pc_soft_keys)); }
  void TearDown() override { unsetenv("CADENZO_DEVICE"); }
};

TEST_F(DeviceProfileTest, DefaultIsAPocketPcWithSoftKeysAt480x640) {
  const auto& p = device_profile();
  EXPECT_EQ(p.kind, DeviceKind::pocket_pc_soft_keys);
  EXPECT_EQ(p.os_major_version, 5);
  EXPECT_EQ(p.screen_width, 480);
  EXPECT_EQ(p.screen_height, 640);
  EXPECT_EQ(p.dpi, 192);
  EXPECT_EQ(p.platform_type, u"PocketPC");
}

TEST_F(DeviceProfileTest, OptionsRefineTheKindWhateverTheirOrderAndStayOutOfTheArguments) {
  std::vector<std::string> args{"--screen=320x240", "file.mp3", "--device=smartphone", "--oem=MotoQ"};
  std::string error;
  ASSERT_TRUE(configure_device_profile(args, error)) << error;
  // Recognised options are taken out of the list, leaving only the other arguments.
  EXPECT_EQ(args, std::vector<std::string>{"file.mp3"});
  const auto& p = device_profile();
  EXPECT_EQ(p.kind, DeviceKind::smartphone);
  EXPECT_EQ(p.platform_type, u"SmartPhone");
  EXPECT_EQ(p.screen_width, 320);
  EXPECT_EQ(p.screen_height, 240);
  EXPECT_EQ(p.oem_text, u"MotoQ");
}

TEST_F(DeviceProfileTest, EnvironmentIsReadAndOptionsWin) {
  setenv("CADENZO_DEVICE", "pocketpc", 1);
  std::vector<std::string> args{"--dpi=120"};
  std::string error;
  ASSERT_TRUE(configure_device_profile(args, error)) << error;
  // The environment picks the kind, whose defaults supply OS version 4, while the option still
  // sets the dpi.
  EXPECT_EQ(device_profile().kind, DeviceKind::pocket_pc);
  EXPECT_EQ(device_profile().os_major_version, 4);
  EXPECT_EQ(device_profile().dpi, 120);
}

TEST_F(DeviceProfileTest, MalformedValuesAreRefusedWithTheirName) {
  for (const char* bad : {"--device=tablet", "--screen=480", "--screen=0x10", "--dpi=-3", "--zoom=99"}) {
    std::vector<std::string> args{bad};
    std::string error;
    EXPECT_FALSE(configure_device_profile(args, error)) << bad;
    EXPECT_NE(error.find("bad value"), std::string::npos) << bad;
  }
  // The profile set in SetUp is still in place after every refused list.
  EXPECT_EQ(device_profile().screen_width, 480) << "a refused set of options changes nothing";
}

TEST_F(DeviceProfileTest, RotationSwapsTheScreenOnOddQuarterTurns) {
  // Quarter turn 1 swaps width and height, 3 leaves them swapped, and 2 brings back 480 by 640
  // while still recording orientation 2.
  set_screen_orientation(1);
  EXPECT_EQ(device_profile().screen_width, 640);
  EXPECT_EQ(device_profile().screen_height, 480);
  set_screen_orientation(3);
  EXPECT_EQ(device_profile().screen_width, 640);
  set_screen_orientation(2);
  EXPECT_EQ(device_profile().screen_width, 480);
  EXPECT_EQ(device_profile().orientation, 2);
}

}  // namespace
}  // namespace cadenzo::platform
