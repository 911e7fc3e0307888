/*
 * Tests format_time and parse_time_ms, and the round trip between them. format_time shows seconds
 * as m:ss.t or h:mm:ss.t, rounded half up to the tenth, and shows negative times as zero.
 * parse_time_ms reads seconds, m:ss or h:mm:ss, with an optional fraction after a point or a
 * comma, into whole milliseconds.
 */
#include "base/time_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/system/utf.h"

namespace cadenzo {
namespace {

// Rounding can carry through every field: 59.95 becomes 1:00.0, 3599.95 gains an hour part as
// 1:00:00.0, and 12.3449 stays 12.3 because only the hundredths decide.
TEST(TimeText, ShownToTheTenthRoundedHalfUp) {
  const struct {
    double seconds;
    const char16_t* shown;
  } cases[] = {
      {0, u"0:00.0"},
      {-3, u"0:00.0"},
      {0.04, u"0:00.0"},
      {0.05, u"0:00.1"},
      {12.25, u"0:12.3"},
      {12.35, u"0:12.4"},
      {12.3449, u"0:12.3"},
      {59.95, u"1:00.0"},
      {725.0, u"12:05.0"},
      {3599.94, u"59:59.9"},
      {3599.95, u"1:00:00.0"},
      {3723.4, u"1:02:03.4"},
      {36000 + 61.26, u"10:01:01.3"},
  };
  for (const auto& c : cases) EXPECT_EQ(format_time(c.seconds), c.shown) << c.seconds;
}

// The one grammar of typed times, for the program's dialogs and cadenzo-cli alike.
TEST(TimeText, TypedTimesToTheMillisecond) {
  const struct {
    const char16_t* typed;
    // Nullopt where the text is refused. After a colon come exactly two digits below 60, and there
    // are at most three fields, though the first may be large, as in 125:00. A point needs digits
    // after it but not before. Signs, exponents and blanks inside are refused, and nine digits of
    // seconds are accepted but ten are not.
    std::optional<std::int64_t> ms;
  } cases[] = {
      // Seconds, minutes and seconds, hours, minutes and seconds.
      {u"12", 12000},
      {u"12.3", 12300},
      {u"1:02.5", 62500},
      {u"1:02:03.4", 3723400},
      {u"125:00", 7500000},
      {u"99:59:59", 359999000},
      {u"0:00", 0},
      {u".5", 500},
      {u"3.05", 3050},
      {u"999999999", 999999999000},
      // A decimal comma as well as a point, in every form.
      {u"12,3", 12300},
      {u"1,0", 1000},
      {u"2,007", 2007},
      {u"1:02:03,5", 3723500},
      // Blanks around are ignored.
      {u" 0:12.345 ", 12345},
      {u"\t62.5\t", 62500},
      // Past the millisecond: rounded half up, also across a minute.
      {u"1.2344", 1234},
      {u"1.2345", 1235},
      {u"0.737100", 737},
      {u"0.9995", 1000},
      {u"0:59.9996", 60000},
      {u"1.00049999999999999999", 1000},
      // Not times.
      {u"", std::nullopt},
      {u" ", std::nullopt},
      {u"abc", std::nullopt},
      {u"1:2", std::nullopt},
      {u"0:1", std::nullopt},
      {u"1:60", std::nullopt},
      {u"1:00:60", std::nullopt},
      {u"1:02:03:04", std::nullopt},
      {u"1:", std::nullopt},
      {u":30", std::nullopt},
      {u"1:.5", std::nullopt},
      {u"12.", std::nullopt},
      {u".", std::nullopt},
      {u"1.2.3", std::nullopt},
      {u"1,5.0", std::nullopt},
      {u"-1", std::nullopt},
      {u"+1", std::nullopt},
      {u"1:-1", std::nullopt},
      {u"1e0", std::nullopt},
      {u"1.5e3", std::nullopt},
      {u"0x10", std::nullopt},
      {u"inf", std::nullopt},
      {u"nan", std::nullopt},
      {u"1 2", std::nullopt},
      {u"1: 02", std::nullopt},
      {u"\uFF11\uFF12", std::nullopt},  // full-width digits
      {u"9999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_time_ms(c.typed), c.ms) << platform::utf16_to_utf8(c.typed);
}

TEST(TimeText, WhatIsShownReadsBackAsTheSameTenth) {
  for (const double seconds : {0.0, 9.9, 61.2, 3599.9, 3600.0, 86399.9}) {
    const auto back = parse_time_ms(format_time(seconds));
    ASSERT_TRUE(back) << seconds;
    // A shown tenth t reads back as t times 100 ms: 61.2 shows as 1:01.2 and parses to 61200.
    EXPECT_EQ(*back, std::llround(seconds * 10) * 100);
  }
}

}  // namespace
}  // namespace cadenzo
