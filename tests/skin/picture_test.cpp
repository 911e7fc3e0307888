/*
 * Tests how Picture draws a source bitmap split into nine zones by border_min and border_max: the
 * corners keep their size, and the edges and the middle are either stretched or tiled, while masks
 * hide pixels or blend them. Each test draws into a Canvas filled with paper and reads the pixels
 * back. map_to_source is checked on its own as the per-axis mapping from a destination coordinate
 * to a source one, and is_transparent_at follows the same mapping. BitmapRep's sharing by path and
 * scale and HDCSelector's fatal refusal are covered too.
 */
#include "skin/picture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/host_path.h"
#include "skin/skin_test_support.h"
#include "support/bmp_writer.h"
#include "support/fatal_check.h"

namespace cadenzo {
namespace {

using platform::Point;
using platform::Rect;

// paper is the canvas fill, so a pixel still equal to paper after drawing is one the picture left
// untouched.
constexpr platform::Color red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, paper = 0x111111;

// Names carry no extension: acquire gets this base name and finds the "_1", "_8" and "_x2" files
// beside it, as the generated mask below shows.
WString art(const std::string& name) { return from_host_path(testing_support::test_skin_folder() + "/art/" + name); }

// A canvas to draw on, and what a picture left there.
struct Canvas {
  // Members are built in declaration order, so the bitmap exists before dc selects it, and dc
  // exists before surface wraps it.
  Canvas(int w, int h, platform::Color fill = paper) : bitmap(platform::make_bitmap(w, h, fill)), dc(bitmap) {}
  platform::Color at(int x, int y) const { return bitmap->pixel(x, y); }
  platform::BitmapPtr bitmap;
  platform::DrawingContext dc;
  Surface surface{dc};
};

// Borders 4 and 12 on the 16x16 button give 4x4 corners and an 8-pixel middle, matching where the
// art changes colour.
Picture button() {
  Picture p(BitmapRep::acquire(art("button"), 1));
  p.set_border_min({4, 4});
  p.set_border_max({12, 12});
  return p;
}

// At 40x20 the corners keep 4 pixels per side, so columns 36..39 and rows 16..19 are corner; the
// middle 32x12 is stretched from the source's 8x8 centre.
TEST(Picture, NineZonesKeepTheCornersAndStretchTheRest) {
  Picture p = button();
  p.set_stretch(true);
  Canvas c(40, 20);
  p.draw(c.surface, {0, 0}, {40, 20});
  struct Expect {
    int x, y;
    platform::Color color;
  };
  const Expect expected[] = {
      {0, 0, paper},  // the mask makes this pixel transparent
      {1, 0, red},    {3, 3, red},   {36, 0, red},    {39, 19, red}, {0, 19, red},   {36, 16, red},  {4, 0, green},
      {35, 3, green}, {0, 4, green}, {39, 15, green}, {4, 4, blue},  {20, 10, blue}, {35, 15, blue},
  };
  for (const auto& e : expected) EXPECT_EQ(c.at(e.x, e.y), e.color) << e.x << "," << e.y;
}

// The 6x6 destination is smaller than the 4 + 4 borders, so no edge or middle is left. With 5x3
// the split is uneven, yet the far pixel still lands in a corner.
TEST(Picture, BordersShrinkWhenTheDestinationIsSmall) {
  Canvas c(6, 6);
  button().draw(c.surface, {0, 0}, {6, 6});
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      if (x == 0 && y == 0) continue;
      EXPECT_EQ(c.at(x, y), red) << "only corners, 3 + 3 pixels: " << x << "," << y;
    }
  }
  Canvas odd(5, 3);
  button().draw(odd.surface, {0, 0}, {5, 3});
  EXPECT_EQ(odd.at(4, 2), red);
}

class GeneratedArt : public testing::Test {
 protected:
  // CADENZO_TEST_ROOT must be set. The path is returned without ".bmp", in the form acquire
  // expects.
  WString make(const std::string& name, int w, int h, const testing_support::PixelColor& color) {
    const std::string path = std::string(std::getenv("CADENZO_TEST_ROOT")) + "/" + name;
    testing_support::write_bmp24(path + ".bmp", w, h, color);
    return from_host_path(path);
  }
};

// Source columns 0..1 are the left border (1, 2), 2..4 the middle (3, 4, 5) and 5..9 the right
// border (6..10). The 17 destination pixels less 7 of borders leave 10 for the middle: three whole
// tiles, then one pixel of a fourth.
TEST_F(GeneratedArt, TilingRepeatsTheMiddleAndCutsTheLastTile) {
  // Ten columns, each its own colour; borders 2 and 5, a middle of 3.
  Picture p(BitmapRep::acquire(make("stripes", 10, 1, [](int x, int) { return std::uint32_t(x + 1); }), 1));
  p.set_border_min({2, 0});
  p.set_border_max({5, 1});
  Canvas c(17, 1);
  p.draw(c.surface, {0, 0}, {17, 1});
  const std::vector<platform::Color> row{1, 2, 3, 4, 5, 3, 4, 5, 3, 4, 5, 3, 6, 7, 8, 9, 10};
  for (int x = 0; x < 17; ++x) EXPECT_EQ(c.at(x, 0), row[x]) << x;

  p.set_stretch(true);
  Canvas s(8, 1);
  p.draw(s.surface, {0, 0}, {8, 1});  // borders take 7: the middle is one pixel of the stretched 3
  EXPECT_EQ(s.at(2, 0), 3u);
}

TEST_F(GeneratedArt, ThinZonesAreDrawnAsLinesAndFillsUnlessMasked) {
  // 3 x 3: every zone one pixel of its own colour.
  const WString frame = make("frame", 3, 3, [](int x, int y) { return std::uint32_t(0x100 * (y * 3 + x + 1)); });
  Picture p(BitmapRep::acquire(frame, 1));
  p.set_border_min({1, 1});
  p.set_border_max({2, 2});
  Canvas c(10, 10);
  p.draw(c.surface, {0, 0}, {10, 10});
  EXPECT_EQ(c.at(0, 5), 0x400u) << "left edge: the colour of source (0, 1)";
  EXPECT_EQ(c.at(9, 5), 0x600u) << "right edge: source (2, 1)";
  EXPECT_EQ(c.at(5, 0), 0x200u) << "top edge: source (1, 0)";
  EXPECT_EQ(c.at(5, 9), 0x800u) << "bottom edge: source (1, 2)";
  EXPECT_EQ(c.at(5, 5), 0x500u) << "centre: source (1, 1)";

  // The same frame with a mask that makes its centre transparent.
  const WString masked = make("masked", 3, 3, [](int x, int y) {
    return x == 1 && y == 1 ? 0xFFFFFFu : std::uint32_t(0x100 * (y * 3 + x + 1));
  });
  // The mask sits beside the colour file as name + "_1.bmp", and its 0 at the centre makes that
  // source pixel transparent.
  testing_support::write_bmp1(to_host_path(masked) + "_1.bmp", 3, 3,
                              [](int x, int y) { return x == 1 && y == 1 ? 0 : 1; });
  Picture q(BitmapRep::acquire(masked, 1));
  q.set_border_min({1, 1});
  q.set_border_max({2, 2});
  Canvas m(10, 10);
  q.draw(m.surface, {0, 0}, {10, 10});
  EXPECT_EQ(m.at(5, 5), paper) << "a transparent source pixel is not filled";
  EXPECT_EQ(m.at(0, 5), 0x400u);
}

// Green channel: 0 + (128 * 255 >> 8) = 127. Blue channel: 255 + (128 * -255 >> 8) = 255 - 128 =
// 127, because the arithmetic shift rounds down. Result: 0x007F7F.
TEST(Picture, AlphaMasksBlend) {
  Picture glow(BitmapRep::acquire(art("glow"), 1));
  ASSERT_TRUE(glow.rep()->has_alpha());
  Canvas c(8, 8, blue);
  glow.draw(c.surface, {0, 0}, {8, 8});
  // dst + ((128 * (src - dst)) >> 8) per channel, the shift arithmetic.
  EXPECT_EQ(c.at(3, 3), 0x007F7Fu);
}

TEST(Picture, AOneBitMaskWinsOverAnEightBitOne) {
  Picture both(BitmapRep::acquire(art("both"), 1));
  EXPECT_TRUE(both.rep()->mask());
  EXPECT_FALSE(both.rep()->has_alpha());
}

TEST(Picture, TransparencyFollowsTheMaskThroughTheZones) {
  Picture p = button();
  p.set_stretch(true);
  // The arguments are the picture's origin, its drawn size and the point. Here (50, 10) is 40 to
  // the right of the origin, one pixel past the 40-wide picture.
  EXPECT_TRUE(p.is_transparent_at({10, 10}, {40, 20}, {10, 10})) << "maps to source (0, 0)";
  EXPECT_FALSE(p.is_transparent_at({10, 10}, {40, 20}, {11, 10}));
  EXPECT_TRUE(p.is_transparent_at({10, 10}, {40, 20}, {50, 10})) << "outside";
  EXPECT_FALSE(p.is_transparent_at({10, 10}, {40, 20}, {30, 20}));
  Picture plain(BitmapRep::acquire(art("background"), 1));
  EXPECT_FALSE(plain.is_transparent_at({0, 0}, {5, 5}, {0, 0})) << "no mask: opaque";
}

// With zones 0, 4, 12, 16 over a length of 40, the right border is 36..39, so 39 maps to 12 + 3 =
// 15. Stretched, 20 maps to 4 + (20 - 4) * 8 / 32 = 8. Tiled, it maps to 4 + 16 % 8 = 4.
TEST(MapToSource, Axis) {
  const int zones[4] = {0, 4, 12, 16};
  EXPECT_EQ(map_to_source(-1, 0, 40, zones, true), -1);
  EXPECT_EQ(map_to_source(40, 0, 40, zones, true), -1);
  EXPECT_EQ(map_to_source(2, 0, 40, zones, true), 2);
  EXPECT_EQ(map_to_source(39, 0, 40, zones, true), 15);
  EXPECT_EQ(map_to_source(20, 0, 40, zones, true), 4 + 16 * 8 / 32);
  EXPECT_EQ(map_to_source(20, 0, 40, zones, false), 4 + 16 % 8);
  const int flat[4] = {0, 4, 4, 8};
  EXPECT_EQ(map_to_source(10, 0, 40, flat, false), 0) << "no middle to tile";
}

TEST(BitmapRep, SharedByPathAndScaleAndScaledWhenNeeded) {
  {
    auto a = BitmapRep::acquire(art("button"), 1);
    auto b = BitmapRep::acquire(art("button"), 1);
    // No button_x2 file exists, so scale 2 doubles the 16x16 source to 32 wide. Source (0, 0) then
    // covers destination 0..1, which is why (1, 1) is white and masked.
    auto doubled = BitmapRep::acquire(art("button"), 2);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, doubled);
    EXPECT_EQ(doubled->width(), 32);
    EXPECT_EQ(doubled->color()->pixel(1, 1), 0xFFFFFFu) << "source (0, 0) doubled";
    EXPECT_EQ(doubled->mask()->pixel(1, 1) & 0xFFFFFF, 0u);
    EXPECT_EQ(BitmapRep::acquire(art("background"), 2)->width(), 20) << "the pre-scaled set";
    EXPECT_GE(BitmapRep::cached_count(), 2u);
  }
  // Leaving the scope drops every reference, and the cache empties with them.
  EXPECT_EQ(BitmapRep::cached_count(), 0u) << "freed with the last picture";
  // A missing file still yields a rep that is not loaded, and drawing it leaves the canvas as it
  // was.
  auto missing = BitmapRep::acquire(art("nothing"), 1);
  EXPECT_FALSE(missing->loaded());
  Canvas c(4, 4);
  Picture(missing).draw(c.surface, {0, 0}, {4, 4});
  EXPECT_EQ(c.at(1, 1), paper);
}

TEST(BitmapRep, ScalingAPictureWithEitherMaskSaysSoInTheLog) {
  testing_support::enable_log();
  auto count = [] {
    const std::string text = testing_support::newest_log_text();
    std::size_t n = 0;
    // Counts each occurrence of the marker, stepping one past each hit so a line is never counted
    // twice.
    for (auto at = text.find("bitmap_info_a"); at != std::string::npos; at = text.find("bitmap_info_a", at + 1)) ++n;
    return n;
  };
  for (const char* name : {"button", "glow"}) {  // a 1-bit mask, an 8-bit one
    const std::size_t before = count();
    auto doubled = BitmapRep::acquire(art(name), 2);
    ASSERT_TRUE(doubled->loaded()) << name;
    EXPECT_EQ(count(), before + 1) << name;
  }
}

// The bitmap is already selected into holder, so selecting it again from the constructor must end
// in the fatal report named here.
TEST(HDCSelector, ABitmapInUseElsewhereIsFatal) {
  EXPECT_FATAL(
      {
        auto bitmap = platform::make_bitmap(4, 4);
        platform::DrawingContext holder;
        holder.select_bitmap(bitmap);
        HDCSelector selector(holder, bitmap);
      },
      "Failed to select bitmap into context", "HDCSelector::HDCSelector");
}

}  // namespace
}  // namespace cadenzo
