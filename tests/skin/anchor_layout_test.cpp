/*
 * Tests place_on_axis and anchor_mode_from_text. place_on_axis positions a control along one axis
 * from the container's origin and length, the length the skin was designed for, and the control's
 * designed position and length. anchor_mode_from_text reads a mode from its name.
 */
#include "skin/anchor_layout.h"

#include <gtest/gtest.h>

namespace cadenzo {
namespace {

// Worked cases. For max_side, the control keeps its distance to the far edge: 5 + 200 + (320 -
// 240) = 285. For ratio with origin 7, the factor 480/240 doubles position 60 and length 60 to 120
// each, and adding the origin gives 127 and 120.
TEST(AnchorLayout, EachModeFollowsTheContainerByItsRule) {
  struct Case {
    AnchorMode mode;
    int origin, container, design, position, length;
    AxisPlacement expected;
  } cases[] = {
      {AnchorMode::min_side, 5, 320, 240, 200, 30, {205, 30}},
      {AnchorMode::max_side, 5, 320, 240, 200, 30, {285, 30}},
      {AnchorMode::both_side, 5, 320, 240, 200, 30, {205, 110}},
      {AnchorMode::both_side, 0, 200, 240, 10, 30, {10, -10}},  // a smaller container may leave nothing
      {AnchorMode::ratio, 7, 480, 240, 60, 60, {127, 120}},
      {AnchorMode::ratio, 0, 100, 240, 60, 61, {25, 25}},  // each end truncated on its own
      {AnchorMode::ratio, 3, 480, 0, 60, 60, {63, 60}},    // no design size: as MIN_SIDE
      {AnchorMode::center, 0, 480, 240, 100, 40, {220, 40}},
      {AnchorMode::center, 0, 480, 240, 100, 41, {220, 41}},  // the half length truncates before use
      {AnchorMode::center, 2, 480, 0, 100, 40, {102, 40}},    // no design size: as MIN_SIDE
      {AnchorMode::max_side, 0, -10, 240, 200, 30, {-50, 30}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(place_on_axis(c.mode, c.origin, c.container, c.design, c.position, c.length), c.expected)
        << static_cast<int>(c.mode) << " at " << c.position << "+" << c.length << " in " << c.container << "/"
        << c.design;
  }
}

TEST(AnchorLayout, NamesAreMatchedExactly) {
  EXPECT_EQ(anchor_mode_from_text(u"BOTH_SIDE"), AnchorMode::both_side);
  EXPECT_EQ(anchor_mode_from_text(u"MAX_SIDE"), AnchorMode::max_side);
  EXPECT_EQ(anchor_mode_from_text(u"RATIO"), AnchorMode::ratio);
  EXPECT_EQ(anchor_mode_from_text(u"CENTER"), AnchorMode::center);
  // Matching is case-sensitive. A lowercase, padded or empty name falls back to min_side.
  EXPECT_EQ(anchor_mode_from_text(u"center"), AnchorMode::min_side);
  EXPECT_EQ(anchor_mode_from_text(u""), AnchorMode::min_side);
  EXPECT_EQ(anchor_mode_from_text(u"RATIO "), AnchorMode::min_side);
}

}  // namespace
}  // namespace cadenzo
