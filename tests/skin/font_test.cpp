/*
 * Checks how a font description string becomes a height, three flags and a face name, and how font
 * representations are sized from points and shared for each description and scale. It also checks
 * how a Font measures text, shortens it with an ellipsis mark to fit a width, and draws it in a
 * skin colour onto a surface backed by a bitmap.
 */
#include "skin/font.h"

#include <gtest/gtest.h>

#include "skin/properties.h"
#include "skin/skin_test_support.h"

namespace cadenzo {
namespace {

// The cases trace the parser. A signed height comes first, then up to three flags, where any
// non-zero number counts as true ("2" sets the first flag). The rest of the line is the face, with
// any trailing space kept. Missing fields take 12 and the default face. A leading word that is not
// a number gives height 0 and becomes the face. A word after the height that is not a number ends
// the flags.
TEST(FontDescription, Parsing) {
  struct Case {
    WString text;
    FontDescription expected;
  };
  const Case cases[] = {
      {u"12 0 0 0 Tahoma", {12, false, false, false, u"Tahoma"}},
      {u"14 1 1 1 DejaVu Sans Mono", {14, true, true, true, u"DejaVu Sans Mono"}},
      {u"-9 2", {-9, true, false, false, u"Tahoma"}},
      {u"+10", {10, false, false, false, u"Tahoma"}},
      {u"", {12, false, false, false, u"Tahoma"}},
      {u"Arial", {0, false, false, false, u"Arial"}},  // a height that is not a number
      {u"16 Verdana Bold", {16, false, false, false, u"Verdana Bold"}},
      {u"  8\t1   0 0   Courier New ", {8, true, false, false, u"Courier New "}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_font_description(c.text), c.expected);
}

// The height is points × 96 / 72 × scale, negated: 12 pt gives -16, scale 2 doubles that to -32,
// and 9 pt gives -12. Acquiring the same description at the same scale again returns the same
// pointer.
TEST(FontRep, HeightFromPointsAtNinetySixDpiSharedPerScale) {
  const FontDescription twelve{12, false, false, false, u"Tahoma"};
  auto one = FontRep::acquire(twelve, 1);
  auto two = FontRep::acquire(twelve, 2);
  EXPECT_EQ(one->logical_height(), -16);
  EXPECT_EQ(two->logical_height(), -32);
  EXPECT_EQ(FontRep::acquire(twelve, 1), one);
  EXPECT_EQ(FontRep::acquire({9, false, false, false, u"Tahoma"}, 1)->logical_height(), -12);
  ASSERT_NE(one->system_font(), nullptr) << "Tahoma falls back to an installed face";
}

class FontTest : public testing::Test {
 protected:
  // Every FontTest shares one 12 pt face at scale 1.
  Font font{FontRep::acquire({12, false, false, false, u"DejaVu Sans"}, 1)};
};

TEST_F(FontTest, EllipsisOnlyWhenTheTextIsWiderThanTheBox) {
  const WString text = u"Ringtone fragment";
  const int width = font.measure(text).width;
  ASSERT_GT(width, 0);
  // The full width must leave the text untouched, so the fit test is "not wider than the box", not
  // "narrower".
  EXPECT_EQ(font.fit_with_ellipsis(text, width), text) << "fits exactly: no ellipsis";
  // Half the width forces a cut: the result ends in the ellipsis mark and measures strictly
  // narrower than the box.
  const WString cut = font.fit_with_ellipsis(text, width / 2);
  ASSERT_FALSE(cut.empty());
  EXPECT_EQ(cut.back(), u'\u2026');
  EXPECT_LT(font.measure(cut).width, width / 2);
  // The longest such prefix: one more character would not fit.
  const WString longer = text.substr(0, cut.size()) + u"\u2026";
  // cut.size() counts the mark, so substr keeps one more source character than the cut did; that
  // longer candidate must reach at least half the width.
  EXPECT_GE(font.measure(longer).width, width / 2);
  // Even a box 1 pixel wide yields the mark alone, never an empty string.
  EXPECT_EQ(font.fit_with_ellipsis(text, 1), u"\u2026") << "nothing fits but the mark";
}

TEST_F(FontTest, MeasuresAndDrawsInTheSkinColour) {
  EXPECT_EQ(font.measure(u"").width, 0);
  // A default-constructed Font measures any text as 0 by 0.
  EXPECT_EQ(Font().measure(u"abc"), (platform::Size{0, 0}));
  auto bitmap = platform::make_bitmap(60, 30, 0xFFFFFF);
  platform::DrawingContext dc(bitmap);
  Surface surface{dc};
  font.draw_text(surface, make_color_value(255, 0, 0), u"WW", {0, 0}, {60, 30}, HorizontalAlignment::centre,
                 VerticalAlignment::centre);
  bool red = false;
  for (int y = 0; y < 30; ++y) {
    // One pure red pixel anywhere is enough to show the drawing used the given colour.
    for (int x = 0; x < 60; ++x) red |= bitmap->pixel(x, y) == 0xFF0000;
  }
  EXPECT_TRUE(red) << "the colour's first byte is red";
  // Two centred letters do not reach the corner, so it keeps the white the bitmap was filled with.
  EXPECT_EQ(bitmap->pixel(0, 0), 0xFFFFFFu) << "centred: the corner stays";
}

}  // namespace
}  // namespace cadenzo
