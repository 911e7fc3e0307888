// The rule for typed borders: both times, both within the song (its length may be typed
// as shown, to the tenth), the end more than half a second after the start.
#include "workflow/dialogs/typed_times.h"

#include <gtest/gtest.h>

namespace cadenzo {
namespace {

TEST(TypedTimes, TheRuleForTypedBorders) {
  constexpr double song = 180.06;  // shown as 3:00.1
  struct Case {
    const char16_t* from;
    const char16_t* to;
    TimesProblem problem;
    double start = 0, end = 0;
  } cases[] = {
      {u"0:12.345", u"0:40", TimesProblem::none, 12.345, 40},
      {u"1:02.5", u"2:59.999", TimesProblem::none, 62.5, 179.999},
      {u"0:00", u"3:00.0", TimesProblem::none, 0, 180.0},
      {u"2:00", u"3:00.1", TimesProblem::none, 120, song},  // the shown length, rounded up
      {u"", u"0:40", TimesProblem::from_not_a_time},
      {u"0:12", u"soon", TimesProblem::to_not_a_time},
      {u"3:01", u"3:02", TimesProblem::from_outside},
      {u"2:00", u"3:00.2", TimesProblem::to_outside},
      {u"0:10.000", u"0:10.500", TimesProblem::end_too_soon},  // exactly half a second
      {u"0:10", u"0:09", TimesProblem::end_too_soon},
      {u"2:59.6", u"3:00.1", TimesProblem::end_too_soon},  // the end stops at the song's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.from)) + " to " +
                 testing::PrintToString(std::u16string(c.to)));
    const TypedTimes typed = check_typed_times(c.from, c.to, song);
    EXPECT_EQ(typed.problem, c.problem);
    if (c.problem != TimesProblem::none) continue;
    EXPECT_DOUBLE_EQ(typed.times.from, c.start);
    EXPECT_DOUBLE_EQ(typed.times.to, c.end);
  }
}

}  // namespace
}  // namespace cadenzo
