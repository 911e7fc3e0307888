/*
 * Tests DrawingContext drawing into bitmaps made by make_bitmap: block transfers with each raster
 * operation, masked blits done as an AND pass then an OR pass, cutting of blits to both bitmaps
 * and the clip, overlapping copies inside one bitmap, nearest-pixel stretching, clipped
 * rectangles, lines and pixels, origin offsets, and the rule that a bitmap sits in one memory
 * context at a time. Each test draws through a context and then reads the Bitmap itself, so what a
 * context writes is checked against the pixels it owns. The last test covers Bitmap resize and
 * blend.
 */
#include "platform/gfx/drawing_context.h"

#include <gtest/gtest.h>

namespace cadenzo::platform {
namespace {

constexpr Color red = rgb(255, 0, 0), blue = rgb(0, 0, 255), white = rgb(255, 255, 255);

// With destination 0x0FFF00 and source 0x00F0F0, AND gives 0x00F000, OR gives 0x0FFFF0 and XOR
// gives 0x0F0FF0, all different from each other and from a plain copy.
TEST(DrawingContextTest, RasterOperationsCombineSourceAndDestination) {
  struct Case {
    RasterOp op;
    Color expected;
  } cases[] = {
      {RasterOp::copy, 0x00F0F0},
      {RasterOp::source_and, 0x0FFF00 & 0x00F0F0},
      {RasterOp::source_or, 0x0FFF00 | 0x00F0F0},
      {RasterOp::source_xor, 0x0FFF00 ^ 0x00F0F0},
  };
  for (const auto& c : cases) {
    // Fresh bitmaps for each case, so one operation's result never becomes the next one's
    // destination.
    auto dst = make_bitmap(4, 4, 0x0FFF00);
    auto src = make_bitmap(2, 2, 0x00F0F0);
    DrawingContext dc(dst);
    // The 2 x 2 block at (1, 1) covers (1, 1) to (2, 2); the corners (0, 0) and (3, 3) lie outside
    // it and must keep the destination colour.
    dc.bit_blt({1, 1}, {2, 2}, DrawingContext(src), {0, 0}, c.op);
    const Color expected = c.expected;
    EXPECT_EQ(dst->pixel(1, 1), expected) << static_cast<int>(c.op);
    EXPECT_EQ(dst->pixel(2, 2), expected);
    EXPECT_EQ(dst->pixel(0, 0), 0x0FFF00u) << "outside the block";
    EXPECT_EQ(dst->pixel(3, 3), 0x0FFF00u);
  }
}

TEST(DrawingContextTest, MaskedBlitKeepsTheBackgroundWhereTheMaskIsClear) {
  // AND with the mask (white keeps the background, black clears it), then OR the
  // image (black outside the shape).
  auto background = make_bitmap(3, 1, blue);
  auto mask = make_bitmap(3, 1, white);
  auto image = make_bitmap(3, 1, 0);
  mask->set_pixel(1, 0, 0);
  image->set_pixel(1, 0, red);
  DrawingContext dc(background);
  // At x = 1 the black mask gives blue AND 0 = 0, and the OR then gives red; at x = 0 and 2 the
  // white mask keeps blue and OR with black changes nothing. The order matters: OR first and then
  // AND would wipe the red out.
  dc.bit_blt({0, 0}, {3, 1}, DrawingContext(mask), {0, 0}, RasterOp::source_and);
  dc.bit_blt({0, 0}, {3, 1}, DrawingContext(image), {0, 0}, RasterOp::source_or);
  EXPECT_EQ(background->pixel(0, 0), blue);
  EXPECT_EQ(background->pixel(1, 0), red);
  EXPECT_EQ(background->pixel(2, 0), blue);
}

// raster_op_from_code returns an empty optional for codes with no matching RasterOp.
TEST(DrawingContextTest, RasterCodesMapToOperations) {
  EXPECT_EQ(raster_op_from_code(raster_code::copy), RasterOp::copy);
  EXPECT_EQ(raster_op_from_code(raster_code::source_and), RasterOp::source_and);
  EXPECT_EQ(raster_op_from_code(raster_code::source_or), RasterOp::source_or);
  EXPECT_FALSE(raster_op_from_code(0x00F00021).has_value()) << "pattern copy is not supported";
}

TEST(DrawingContextTest, BlitsAreCutToBothBitmapsAndTheClip) {
  auto dst = make_bitmap(10, 10, 0);
  auto src = make_bitmap(4, 4, red);
  DrawingContext dc(dst);
  // The clip's right and bottom edges are exclusive, so it covers pixels 2 to 5 on each axis.
  dc.set_clip({2, 2, 6, 6});
  // Source larger than its bitmap, destination partly outside the clip and the bitmap.
  EXPECT_TRUE(dc.bit_blt({-2, -2}, {20, 20}, DrawingContext(src), {-2, -2}));
  // Both origins are (-2, -2), so each destination point reads the same source point; the source
  // has pixels only at 0 to 3 and the clip allows 2 to 5, which leaves 2 to 3 on each axis, four
  // pixels.
  int painted = 0;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      if (dst->pixel(x, y) == red) {
        ++painted;
        EXPECT_TRUE(x >= 2 && x < 4 && y >= 2 && y < 4) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(painted, 4) << "only where the source has pixels and the clip allows";
  EXPECT_EQ(dc.clip_box(), (Rect{2, 2, 6, 6}));
  // Reading a pixel through the context gives nothing outside its clip, even though the bitmap has
  // a pixel there.
  EXPECT_FALSE(dc.pixel({1, 1}).has_value()) << "outside the clip";
  EXPECT_EQ(dc.pixel({2, 2}), red);
}

TEST(DrawingContextTest, OverlappingCopyWithinOneBitmapMovesPixelsIntact) {
  auto bitmap = make_bitmap(6, 6, 0);
  for (int y = 0; y < 6; ++y) {
    // Every pixel gets a distinct value, y * 6 + x, so a pixel read after the overlapping move had
    // already overwritten it shows up as a mismatch with the snapshot.
    for (int x = 0; x < 6; ++x) bitmap->set_pixel(x, y, static_cast<Color>(y * 6 + x));
  }
  // A copy taken before drawing, to compare against after the bitmap changes.
  const Bitmap before = *bitmap;
  DrawingContext dc(bitmap);
  dc.bit_blt({1, 1}, {4, 4}, dc, {0, 0});  // down and right by one, overlapping
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(bitmap->pixel(x + 1, y + 1), before.pixel(x, y)) << x << "," << y;
  }
  // Moving back up and left overlaps in the opposite direction, so both orders of walking the
  // block are covered.
  dc.bit_blt({0, 0}, {4, 4}, dc, {1, 1});  // and back
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(bitmap->pixel(x, y), before.pixel(x, y));
  }
}

TEST(DrawingContextTest, StretchPicksTheNearestSourcePixel) {
  auto src = make_bitmap(2, 2, 0);
  src->set_pixel(0, 0, 1);
  src->set_pixel(1, 0, 2);
  src->set_pixel(0, 1, 3);
  src->set_pixel(1, 1, 4);
  auto big = make_bitmap(4, 4, 0);
  DrawingContext dc(big);
  EXPECT_TRUE(dc.stretch_blt({0, 0, 4, 4}, DrawingContext(src), {0, 0, 2, 2}));
  // Doubling 2 x 2 to 4 x 4 turns each source pixel into a 2 x 2 block.
  const Color expected[4][4] = {{1, 1, 2, 2}, {1, 1, 2, 2}, {3, 3, 4, 4}, {3, 3, 4, 4}};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) EXPECT_EQ(big->pixel(x, y), expected[y][x]) << x << "," << y;
  }
  auto small = make_bitmap(1, 1, 0);
  DrawingContext down(small);
  EXPECT_TRUE(down.stretch_blt({0, 0, 1, 1}, DrawingContext(big), {0, 0, 4, 4}));
  // Shrinking 4 x 4 to 1 x 1 takes the nearest source pixel for the one destination pixel, which
  // here is (0, 0) with value 1.
  EXPECT_EQ(small->pixel(0, 0), 1u);
  EXPECT_FALSE(down.stretch_blt({0, 0, 0, 1}, DrawingContext(big), {0, 0, 4, 4})) << "empty destination";
  // Stretch honours the raster operation too.
  auto masked = make_bitmap(4, 4, 0xFFFFFF);
  DrawingContext m(masked);
  m.stretch_blt({0, 0, 4, 4}, DrawingContext(src), {0, 0, 2, 2}, RasterOp::source_and);
  // White AND 4 is 4, so the operation is applied rather than a plain copy.
  EXPECT_EQ(masked->pixel(3, 3), 4u);
}

TEST(DrawingContextTest, RectanglesLinesAndPixelsStayInsideTheClip) {
  auto bitmap = make_bitmap(8, 8, 0);
  DrawingContext dc(bitmap);
  // The rectangle is cut to the bitmap, giving pixels 0 to 2; its right and bottom are exclusive,
  // so (3, 3) stays black.
  dc.fill_rect({-5, -5, 3, 3}, red);
  EXPECT_EQ(bitmap->pixel(2, 2), red);
  EXPECT_EQ(bitmap->pixel(3, 3), 0u);
  dc.draw_line({0, 7}, {7, 7}, blue);
  EXPECT_EQ(bitmap->pixel(0, 7), blue);
  EXPECT_EQ(bitmap->pixel(6, 7), blue);
  EXPECT_EQ(bitmap->pixel(7, 7), 0u) << "the end point is not drawn";
  dc.draw_line({7, 0}, {7, 4}, blue);
  EXPECT_EQ(bitmap->pixel(7, 3), blue);
  dc.set_clip({4, 4, 6, 6});
  // The diagonal is cut to the clip, so only 4 to 5 on each axis are drawn.
  dc.draw_line({0, 0}, {8, 8}, white);
  EXPECT_EQ(bitmap->pixel(4, 4), white);
  EXPECT_EQ(bitmap->pixel(3, 3), 0u) << "clipped away";
  dc.set_pixel({0, 5}, white);
  EXPECT_EQ(bitmap->pixel(0, 5), 0u);
  dc.frame_rect({4, 4, 6, 6}, red);
  EXPECT_EQ(bitmap->pixel(5, 5), red);
}

TEST(DrawingContextTest, OriginShiftsLogicalCoordinates) {
  auto bitmap = make_bitmap(10, 10, 0);
  // Logical (0, 0) is bitmap (4, 4) and the bounds are 4 to 7, so the huge fill only reaches that
  // square; the clip box comes back in logical coordinates as 0 to 4.
  DrawingContext dc(bitmap, {4, 4}, Rect{4, 4, 8, 8});
  dc.fill_rect({0, 0, 100, 100}, red);
  EXPECT_EQ(bitmap->pixel(4, 4), red);
  EXPECT_EQ(bitmap->pixel(7, 7), red);
  EXPECT_EQ(bitmap->pixel(8, 8), 0u) << "bounds";
  EXPECT_EQ(bitmap->pixel(3, 3), 0u);
  EXPECT_EQ(dc.clip_box(), (Rect{0, 0, 4, 4}));
}

TEST(DrawingContextTest, ABitmapIsSelectedIntoOneMemoryContextAtATime) {
  auto bitmap = make_bitmap(2, 2, red);
  DrawingContext first, second;
  EXPECT_FALSE(first.pixel({0, 0}).has_value()) << "nothing selected yet";
  // Preset to a real bitmap so the check below proves select_bitmap writes a null previous one.
  BitmapPtr previous = make_bitmap(1, 1);
  ASSERT_TRUE(first.select_bitmap(bitmap, &previous));
  EXPECT_EQ(previous, nullptr);
  EXPECT_EQ(first.pixel({1, 1}), red);
  EXPECT_FALSE(second.select_bitmap(bitmap)) << "still in the first context";
  EXPECT_FALSE(second.select_bitmap(std::make_shared<Bitmap>())) << "an empty bitmap";
  ASSERT_TRUE(first.select_bitmap(nullptr, &previous));
  EXPECT_EQ(previous, bitmap) << "the old one comes back";
  EXPECT_TRUE(second.select_bitmap(bitmap));
  {
    // The moved-to context now holds the selection; when it leaves the scope the bitmap is
    // released.
    DrawingContext moved = std::move(second);
    EXPECT_TRUE(bitmap->selected());
  }
  EXPECT_FALSE(bitmap->selected()) << "a context that goes away lets its bitmap go";
}

TEST(BitmapTest, ResizeKeepsWhatFitsAndRefusesAbsurdSizes) {
  Bitmap b(2, 2, red);
  // Resizing to 3 x 1 keeps the old pixels that still fit and fills the new column with blue.
  b.resize(3, 1, blue);
  EXPECT_EQ(b.pixel(0, 0), red);
  EXPECT_EQ(b.pixel(2, 0), blue);
  EXPECT_TRUE(Bitmap(-1, 5).empty());
  EXPECT_TRUE(Bitmap(Bitmap::max_side + 1, 1).empty());
  // Weight 255 gives the second colour and weight 0 the first; weight 128 between black and green
  // gives green 128.
  EXPECT_EQ(blend(0x000000, 0xFFFFFF, 255), 0xFFFFFFu);
  EXPECT_EQ(blend(0x102030, 0xFFFFFF, 0), 0x102030u);
  EXPECT_EQ(green_of(blend(0x000000, 0x00FF00, 128)), 128);
}

}  // namespace
}  // namespace cadenzo::platform
