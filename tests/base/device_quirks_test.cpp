/*
 * Checks device-specific shims. The device type comes from the start of the OEM text.
 * substitute_change_display_settings accepts only the natural orientation.
 * with_orientation_correction rotates orientation values sent to the device and rotates readings
 * back. Screen data comes from the configured device profile, and the adapter remembers its
 * all-keys flag.
 */
#include "base/device_quirks.h"

#include <gtest/gtest.h>

#include "platform/system/device_profile.h"

namespace cadenzo {
namespace {

namespace fields = platform::display_fields;
namespace request = platform::display_request;

TEST(DeviceType, ByTheStartOfTheOemText) {
  // Matching is case-sensitive. A known start followed by more text can keep its type, yet one
  // longer variant maps to 0, and so do lower case, an unknown name and the empty string.
  const std::pair<WString, int> cases[] = {
      {u"Compaq iPAQ H3800", 1},
      {u"Compale P6C", 2},
      {u"Typhoon M300", 3},
      {u"Toshiba e310", 4},
      {u"Toshiba e330", 5},
      {u"Toshiba e740", 6},
      {u"Toshiba e750 Pro", 7},
      {u"MotoQ", 8},
      {u"MotoQ9h", 0},
      {u"SGH-i607", 9},
      {u"toshiba e750", 0},
      {u"HTC Touch", 0},
      {u"", 0},
  };
  for (const auto& [oem, type] : cases) EXPECT_EQ(device_type_for_oem_text(oem), type);
}

// The size defaults to 192; the substitute and the correction both refuse smaller records.
platform::DisplaySettings record(std::uint32_t fields, std::uint32_t orientation = 0, std::uint32_t size = 192) {
  return platform::DisplaySettings{size, fields, orientation};
}

TEST(DisplaySettings, TheSubstituteKnowsOnlyTheNaturalOrientation) {
  auto small = record(fields::orientation, 0, 191);
  // A size of 191, one below the default, is refused with -5.
  EXPECT_EQ(substitute_change_display_settings(small, request::test), -5);
  auto query = record(fields::query_orientation, 9);
  EXPECT_EQ(substitute_change_display_settings(query, request::test), 0);
  // A query answers 0 and overwrites the stored 9 with orientation 0.
  EXPECT_EQ(query.orientation, 0u);
  auto read = record(fields::orientation);
  EXPECT_EQ(substitute_change_display_settings(read, request::test), -1);
  auto set_natural = record(1, 0);
  EXPECT_EQ(substitute_change_display_settings(set_natural, request::set), 0);
  auto set_turned = record(1, 1);
  // Setting through field 1 succeeds only for orientation 0.
  EXPECT_EQ(substitute_change_display_settings(set_turned, request::set), -1);
  auto other = record(1);
  // A flags value of 0 gives -4.
  EXPECT_EQ(substitute_change_display_settings(other, 0), -4);
  EXPECT_EQ(screen_orientation(), 0) << "no display-settings function: orientation 0";
}

TEST(DisplaySettings, TheMotoQCorrectionTurnsSetsForwardAndReadingsBack) {
  std::uint32_t device_orientation = 0;
  std::uint32_t last_set = 99;
  // The fake device records the orientation it was sent on a set, and reports device_orientation
  // on a test.
  auto corrected = with_orientation_correction([&](platform::DisplaySettings& s, std::uint32_t flags) {
    if (flags & request::set) last_set = s.orientation;
    if (flags == request::test) s.orientation = device_orientation;
    return 0;
  });
  // Each requested orientation is sent as the next in the cycle 0, 1, 2, 4, then back to 0.
  const std::pair<std::uint32_t, std::uint32_t> forward[] = {{0, 1}, {1, 2}, {2, 4}, {4, 0}};
  for (auto [asked, sent] : forward) {
    auto s = record(fields::orientation, asked);
    corrected(s, request::set);
    EXPECT_EQ(last_set, sent);
  }
  // Readings map back by the inverse rotation: reported 1 is seen as 0, and reported 0 as 4.
  const std::pair<std::uint32_t, std::uint32_t> back[] = {{0, 4}, {1, 0}, {2, 1}, {4, 2}};
  for (auto [reported, seen] : back) {
    device_orientation = reported;
    auto s = record(fields::orientation);
    corrected(s, request::test);
    EXPECT_EQ(s.orientation, seen);
  }
  // Only requests about the orientation alone are turned; small records are refused first.
  auto both = record(fields::orientation | 1, 1);
  corrected(both, request::set);
  // With another field bit set, the orientation 1 passes through unrotated.
  EXPECT_EQ(last_set, 1u);
  auto small = record(fields::orientation, 0, 10);
  // The size check comes before any rotation and returns -5.
  EXPECT_EQ(corrected(small, request::set), -5);
}

TEST(ScreenInfo, ComesFromTheDeviceProfile) {
  platform::set_device_profile(platform::default_profile(platform::DeviceKind::smartphone));
  const ScreenInfo info = screen_info();
  // The smartphone profile gives a 240 by 320 screen at 131 dpi.
  EXPECT_EQ(info.width, 240);
  EXPECT_EQ(info.height, 320);
  EXPECT_EQ(info.dpi, 131);
  EXPECT_EQ(info.orientation, 0);
  EXPECT_EQ(processor_class(), 0);
}

TEST(PlatformAdapter, AllKeysSubstituteRemembersTheFlag) {
  PlatformAdapter adapter;
  // Each call returns the flag stored before it: false, then true after storing true, then false.
  EXPECT_FALSE(adapter.all_keys(true));
  EXPECT_TRUE(adapter.all_keys(false));
  EXPECT_FALSE(adapter.all_keys(false));
  EXPECT_FALSE(adapter.has_set_kernel_mode());
}

}  // namespace
}  // namespace cadenzo
