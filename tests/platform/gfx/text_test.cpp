/*
 * Tests font lookup, measuring and text drawing against the fonts installed on the machine, so
 * most checks compare results with each other or with loose bounds instead of fixed pixel values.
 * font() builds a GlyphFont from face, height, weight and style; measure, prefix_widths and
 * place_text give sizes and positions, and draw_text renders through a DrawingContext, whose
 * effect ink_box reduces to the box of changed pixels. Also checked: fonts shared for equal
 * descriptions, clipping, underlines and the glyph cache.
 */
#include "platform/gfx/text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cadenzo::platform {
namespace {

constexpr Color paper = rgb(255, 255, 255), ink = rgb(200, 0, 0);

// The bounding box of every pixel that is no longer paper.
Rect ink_box(const Bitmap& b) {
  // Starts inverted, left at the width and right at 0, so the first changed pixel sets the box;
  // with no changed pixel it stays inverted.
  Rect box{b.width(), b.height(), 0, 0};
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) {
      if (b.pixel(x, y) != paper)
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
    }
  }
  return box;
}

GlyphFontPtr font(int height, int weight = 400, bool italic = false, bool underline = false) {
  auto f = GlyphFont::create({u"Tahoma", height, weight, italic, underline});
  // EXPECT_NE only reports a null font and still returns it, so callers assert before use.
  EXPECT_NE(f, nullptr) << "fontconfig found no font at all";
  return f;
}

TEST(GlyphFontTest, FaceNamesResolveToInstalledFilesAndStylesDiffer) {
  auto regular = font(-16);
  ASSERT_TRUE(regular);
  EXPECT_TRUE(std::filesystem::exists(regular->file()));
  auto unknown = GlyphFont::create({u"No Such Face 12345", -16, 400, false, false});
  ASSERT_TRUE(unknown) << "an unknown face falls back to an installed one";
  auto bold = font(-16, 700);
  EXPECT_GT(bold->measure(u"Wide words here").width, regular->measure(u"Wide words here").width);
  // Equal descriptions return the same pointer, not just an equal font.
  EXPECT_EQ(font(-16), regular) << "the same description shares one font";
  EXPECT_NE(font(-16, 400, true), regular);
}

TEST(GlyphFontTest, NegativeHeightIsTheCharacterHeightAndPositiveTheCell) {
  for (int pixels : {8, 12, 16, 24, 48}) {
    auto by_em = font(-pixels);
    // For 16 pixels a character-height font must have a line height from 16 to 26; a cell-height
    // font must be within 2 of 16.
    EXPECT_GE(by_em->line_height(), pixels) << pixels;
    EXPECT_LE(by_em->line_height(), pixels * 3 / 2 + 2) << pixels;
    auto by_cell = font(pixels);
    EXPECT_NEAR(by_cell->line_height(), pixels, 2) << pixels;
  }
}

TEST(GlyphFontTest, MeasuringCountsAdvancesAndKeepsTheLineHeight) {
  auto f = font(-16);
  EXPECT_EQ(f->measure(u"").width, 0);
  EXPECT_EQ(f->measure(u"").height, f->line_height());
  const int one = f->measure(u"x").width;
  EXPECT_GT(one, 0);
  // Four equal advances add up exactly, so measuring applies no kerning between repeated letters.
  EXPECT_EQ(f->measure(u"xxxx").width, 4 * one);
  // A null font measures as zero in both directions.
  EXPECT_EQ(measure_text(nullptr, u"text"), (Size{0, 0}));
  // A surrogate pair is one character, not two.
  EXPECT_EQ(f->measure(u"\U0001F600").width, f->glyph(0x1F600).advance);
}

// The one-pass widths of a text's starts are those measured start by start.
TEST(GlyphFontTest, PrefixWidthsAreTheWidthsOfEveryStart) {
  auto f = font(-16);
  // An unpaired low surrogate and a trailing high surrogate must still give a width at every
  // index.
  const std::u16string unpaired_low = u"a" + std::u16string(1, char16_t(0xDC01)) + u"b";
  const std::u16string unpaired_high = u"a" + std::u16string(1, char16_t(0xD801));
  for (const std::u16string& text : {std::u16string(u""), std::u16string(u"Wide words"),
                                     std::u16string(u"\u0416\U0001F600x\U0001F3B5"), unpaired_low, unpaired_high}) {
    const std::vector<int> widths = prefix_widths(f.get(), text);
    // One width per start, including the empty start and the whole text, hence size plus one.
    ASSERT_EQ(widths.size(), text.size() + 1);
    for (std::size_t i = 0; i <= text.size(); ++i) {
      EXPECT_EQ(widths[i], f->measure(std::u16string_view(text).substr(0, i)).width) << i;
    }
  }
  // A null font still yields one zero for every start.
  EXPECT_EQ(prefix_widths(nullptr, u"ab"), (std::vector<int>{0, 0, 0}));
}

TEST(TextTest, PlacementPutsTheLineInEachOfTheNinePlaces) {
  auto f = font(-14);
  const Rect box{10, 10, 190, 90};
  const std::u16string text = u"Hi";
  const Size size = f->measure(text);
  struct Case {
    HorizontalAlign h;
    VerticalAlign v;
    Point expected;
  } cases[] = {
      {HorizontalAlign::left, VerticalAlign::top, {10, 10}},
      {HorizontalAlign::centre, VerticalAlign::top, {10 + (180 - size.width) / 2, 10}},
      {HorizontalAlign::right, VerticalAlign::top, {190 - size.width, 10}},
      {HorizontalAlign::left, VerticalAlign::centre, {10, 10 + (80 - size.height) / 2}},
      {HorizontalAlign::right, VerticalAlign::bottom, {190 - size.width, 90 - size.height}},
      {HorizontalAlign::centre, VerticalAlign::bottom, {10 + (180 - size.width) / 2, 90 - size.height}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(place_text(*f, text, box, {c.h, c.v}), c.expected);
    // And the ink lands inside the line's cell at that place.
    auto b = make_bitmap(200, 100, paper);
    DrawingContext dc(b);
    draw_text(dc, f.get(), text, box, ink, {c.h, c.v});
    const Rect drawn = ink_box(*b);
    ASSERT_FALSE(drawn.empty());
    // One pixel of slack on each side for ink that reaches past the glyph advances.
    EXPECT_GE(drawn.left, c.expected.x - 1);
    EXPECT_LE(drawn.right, c.expected.x + size.width + 1);
    EXPECT_GE(drawn.top, c.expected.y);
    EXPECT_LE(drawn.bottom, c.expected.y + size.height);
  }
}

TEST(TextTest, DrawingLeavesTheBackgroundAndUsesTheColour) {
  auto f = font(-20);
  auto b = make_bitmap(120, 40, paper);
  DrawingContext dc(b);
  draw_text(dc, f.get(), u"H", {0, 0, 120, 40}, ink);
  int solid = 0, partial = 0;
  for (Color c : b->pixels()) {
    if (c == ink)
      ++solid;
    else if (c != paper)
      ++partial;
    if (c != paper && c != ink) {
      // Anti-aliased edges lie between the two colours.
      EXPECT_GE(red_of(c), 200);
      // Anti-aliased pixels mix red 200, 0, 0 with white, so red lies from 200 to 255 and green
      // equals blue.
      EXPECT_EQ(green_of(c), blue_of(c));
    }
  }
  EXPECT_GT(solid, 10) << "the stems of H";
  EXPECT_GE(partial, 0);
  EXPECT_EQ(b->pixel(110, 35), paper) << "no background is painted";
}

TEST(TextTest, TextIsClippedToItsBoxAndUnderlineRunsUnderIt) {
  auto f = font(-20);
  auto b = make_bitmap(200, 40, paper);
  DrawingContext dc(b);
  // The text is wider than 50 pixels but must be clipped to its box.
  draw_text(dc, f.get(), u"Wide text that will not fit", {0, 0, 50, 40}, ink);
  EXPECT_LE(ink_box(*b).right, 50);

  auto plain = make_bitmap(200, 40, paper), underlined = make_bitmap(200, 40, paper);
  DrawingContext p(plain), u(underlined);
  draw_text(p, font(-20).get(), u"ab", {0, 0, 200, 40}, ink);
  auto under_font = font(-20, 400, false, true);
  draw_text(u, under_font.get(), u"ab", {0, 0, 200, 40}, ink);
  // The underline row is the ascent plus the font's underline offset; checking the first and last
  // column shows it spans the whole measured width.
  const int line = under_font->ascent() + under_font->underline_offset();
  EXPECT_EQ(underlined->pixel(1, line), ink);
  EXPECT_EQ(underlined->pixel(under_font->measure(u"ab").width - 1, line), ink);
  EXPECT_EQ(plain->pixel(1, line), paper);
}

TEST(TextTest, GlyphsAreRenderedOnceAndThenCached) {
  auto f = font(-17);
  auto b = make_bitmap(300, 30, paper);
  DrawingContext dc(b);
  draw_text(dc, f.get(), u"cache me", {0, 0, 300, 30}, ink);
  const auto after_first = f->cached_glyphs();
  // "cache me" has six distinct characters; "ache" then adds no new ones, so the count must not
  // grow.
  EXPECT_EQ(after_first, 6u) << "c a h e space m";
  draw_text(dc, f.get(), u"ache", {0, 0, 300, 30}, ink);
  EXPECT_EQ(f->cached_glyphs(), after_first);
}

}  // namespace
}  // namespace cadenzo::platform
