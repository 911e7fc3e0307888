// The build steps of our own that turn data sources into shipped files: rendered art
// into a skin's bitmap files, language sources into the files the program reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/gfx/bmp_decoder.h"
#include "tools/lngc/language_source.h"
#include "tools/skinart/skin_bitmap_set.h"

namespace cadenzo {
namespace {

namespace fs = std::filesystem;

// A 2x2 picture with the given opacities, red where opaque.
skinart::RgbaImage picture(std::initializer_list<std::uint8_t> alphas) {
  // Pixels are appended as RGBA in row order, so the alphas run (0,0), (1,0), (0,1), (1,1), the
  // order in which alpha(i % 2, i / 2) reads them back. The colour 200, 10, 20 is 0xC80A14.
  skinart::RgbaImage image{2, 2, {}};
  for (const std::uint8_t a : alphas) image.pixels.insert(image.pixels.end(), {200, 10, 20, a});
  return image;
}

TEST(SkinArt, EachPictureGetsTheMaskItsEdgesNeedAndNoStaleOne) {
  const fs::path base = fs::path(std::getenv("CADENZO_TEST_ROOT")) / "art" / "thing";
  struct Case {
    skinart::RgbaImage image;
    skinart::MaskKind kind;
    bool one_bit, alpha;
  };
  // An all-opaque picture needs no mask, alphas of only 0 and 255 need a one-bit mask, and a
  // single 128 needs an alpha mask.
  const Case cases[] = {
      {picture({255, 255, 255, 255}), skinart::MaskKind::none, false, false},
      {picture({255, 0, 255, 0}), skinart::MaskKind::one_bit, true, false},
      {picture({255, 128, 0, 255}), skinart::MaskKind::alpha, false, true},
      {picture({0, 0, 255, 255}), skinart::MaskKind::one_bit, true, false},  // after an alpha one: its "_8" goes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(skinart::mask_kind_for(c.image), c.kind);
    std::string error;
    ASSERT_TRUE(skinart::write_bitmap_set(c.image, base, error)) << error;
    const auto colour = platform::load_bmp_file(base.string() + ".bmp");
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->width(), 2);
    EXPECT_EQ(fs::exists(base.string() + "_1.bmp"), c.one_bit);
    EXPECT_EQ(fs::exists(base.string() + "_8.bmp"), c.alpha);
    for (int i = 0; i < 4; ++i) {
      const std::uint8_t a = c.image.alpha(i % 2, i / 2);
      const platform::Color expected = a == 0 ? 0xFFFFFF : 0xC80A14;
      EXPECT_EQ(colour->pixel(i % 2, i / 2) & 0xFFFFFF, expected) << "clear pixels are white, as masks want";
    }
    if (c.alpha) {
      const auto mask = platform::load_bmp_mask_file(base.string() + "_8.bmp");
      ASSERT_TRUE(mask);
      // In the alpha case the pixel at (1, 0) carries the 128 alpha, and the 8-bit mask keeps it
      // exactly.
      EXPECT_EQ(mask->at(1, 0), 128);
    }
    if (c.one_bit) {
      const auto mask = platform::load_bmp_mask_file(base.string() + "_1.bmp");
      ASSERT_TRUE(mask);
      // The one-bit mask at (0, 0) reads back as the source's 0 or 255.
      EXPECT_EQ(mask->at(0, 0), c.image.alpha(0, 0));
    }
  }
}

TEST(LanguageSource, BecomesUtf16WithItsMarkAndLeavesOutComments) {
  lngc::LanguageSource source;
  std::string error;
  ASSERT_TRUE(lngc::read_language_source("# a comment\n\nStart=Начало\r\n  Help  Hilfe\n", "x.lng", source, error))
      << error;
  // The expected bytes are UTF-16LE after the FF FE mark. Comment and blank lines are dropped,
  // both kinds of line ending become CR LF, and leading and inner spaces are kept. The length is
  // given because the literal holds NUL bytes: 2 + 2 × 14 + 2 × 15 counts the mark, then the units
  // of the Start line with its CR LF, then those of the Help line.
  EXPECT_EQ(lngc::to_language_file(source),
            std::string("\xFF\xFE"
                        "S\0t\0a\0r\0t\0=\0\x1D\x04\x30\x04\x47\x04\x30\x04\x3B\x04\x3E\x04\r\0\n\0"
                        " \0 \0H\0e\0l\0p\0 \0 \0H\0i\0l\0f\0e\0\r\0\n\0",
                        2 + 2 * 14 + 2 * 15));
}

TEST(LanguageSource, RefusesWhatTheProgramWouldMisread) {
  const std::pair<const char*, const char*> cases[] = {
      {"Start=a\nStart=b\n", "x.lng:2: the key Start is given twice"},
      {"Start a\n=b\n", "x.lng:2: a line without a key"},
      {"Start=\xC3\n", "x.lng:1: not UTF-8 text"},
  };
  // Each message names the file and the line. A repeated key is reported on the line where it
  // comes the second time, and a line that starts with = has no key.
  for (const auto& [text, message] : cases) {
    lngc::LanguageSource source;
    std::string error;
    EXPECT_FALSE(lngc::read_language_source(text, "x.lng", source, error)) << text;
    EXPECT_EQ(error, message);
  }
}

}  // namespace
}  // namespace cadenzo
