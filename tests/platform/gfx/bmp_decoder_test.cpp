#include "platform/gfx/bmp_decoder.h"

#include <gtest/gtest.h>

#include <random>

namespace cadenzo::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = (v >> 8) & 0xFF;
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

// A BMP file with a 40-byte info header (or a 12-byte core header), the palette
// entries given (0x00RRGGBB), optional bit-field masks and the pixel bytes as given.
Bytes make_bmp(int width, int height, int bpp, const Bytes& pixels, std::vector<Color> palette = {},
               std::uint32_t compression = 0, std::vector<std::uint32_t> masks = {}, bool core = false) {
  const std::size_t info = core ? 12 : 40;
  const std::size_t entry = core ? 3 : 4;
  const std::size_t offset = 14 + info + masks.size() * 4 + palette.size() * entry;
  Bytes b(offset, 0);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, static_cast<std::uint32_t>(offset + pixels.size()));
  put32(b, 10, static_cast<std::uint32_t>(offset));
  put32(b, 14, static_cast<std::uint32_t>(info));
  if (core) {
    put16(b, 18, static_cast<std::uint32_t>(width));
    put16(b, 20, static_cast<std::uint32_t>(height));
    put16(b, 22, 1);
    put16(b, 24, static_cast<std::uint32_t>(bpp));
  } else {
    put32(b, 18, static_cast<std::uint32_t>(width));
    put32(b, 22, static_cast<std::uint32_t>(height));
    put16(b, 26, 1);
    put16(b, 28, static_cast<std::uint32_t>(bpp));
    put32(b, 30, compression);
    put32(b, 46, static_cast<std::uint32_t>(palette.size()));
  }
  std::size_t at = 14 + info;
  for (auto m : masks) {
    put32(b, at, m);
    at += 4;
  }
  for (Color c : palette) {
    b[at] = blue_of(c);
    b[at + 1] = green_of(c);
    b[at + 2] = red_of(c);
    at += entry;
  }
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

constexpr Color A = rgb(10, 20, 30), B = rgb(200, 100, 50), C = rgb(0, 255, 0), D = rgb(255, 255, 255);

// Every accepted layout decodes to the same 2 x 2 picture: A B on top, C D below.
TEST(BmpDecoderTest, EveryDepthAndRowOrderDecodesToThePicture) {
  const std::vector<Color> pal = {A, B, C, D};
  std::vector<Color> full = pal;  // a core header has no count: the palette is all 256
  full.resize(256);
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      // Bottom-up: the file's first row is the picture's bottom row. Rows pad to 4 bytes.
      {"24 bottom-up", make_bmp(2, 2, 24, {0, 255, 0, 255, 255, 255, 0, 0, 30, 20, 10, 50, 100, 200, 0, 0})},
      {"24 top-down", make_bmp(2, -2, 24, {30, 20, 10, 50, 100, 200, 0, 0, 0, 255, 0, 255, 255, 255, 0, 0})},
      {"32", make_bmp(2, -2, 32, {30, 20, 10, 0, 50, 100, 200, 0, 0, 255, 0, 0, 255, 255, 255, 0})},
      {"8", make_bmp(2, 2, 8, {2, 3, 0, 0, 0, 1, 0, 0}, pal)},
      {"4", make_bmp(2, 2, 4, {0x23, 0, 0, 0, 0x01, 0, 0, 0}, pal)},
      {"8 core", make_bmp(2, 2, 8, {2, 3, 0, 0, 0, 1, 0, 0}, full, 0, {}, true)},
      // RLE8: runs of one 2 and one 3, end of line; runs of one 0 and one 1, end.
      {"rle8", make_bmp(2, 2, 8, {1, 2, 1, 3, 0, 0, 1, 0, 1, 1, 0, 1}, pal, 1)},
      // RLE4: a run of two pixels alternating 2 and 3, end of line; then 0 and 1, end.
      {"rle4", make_bmp(2, 2, 4, {2, 0x23, 0, 0, 2, 0x01, 0, 1}, pal, 2)},
  };
  for (const auto& c : cases) {
    std::string error;
    auto bitmap = decode_bmp(c.file, &error);
    ASSERT_TRUE(bitmap) << c.name << ": " << error;
    ASSERT_EQ(bitmap->size(), (Size{2, 2})) << c.name;
    EXPECT_EQ(bitmap->pixel(0, 0), A) << c.name;
    EXPECT_EQ(bitmap->pixel(1, 0), B) << c.name;
    EXPECT_EQ(bitmap->pixel(0, 1), C) << c.name;
    EXPECT_EQ(bitmap->pixel(1, 1), D) << c.name;
  }
}

TEST(BmpDecoderTest, SixteenBitsUseTheDefaultOrGivenMasks) {
  // 5-5-5 by default: pure red is 0x7C00; with 5-6-5 masks pure green is 0x07E0.
  auto rgb555 = decode_bmp(make_bmp(1, 1, 16, {0x00, 0x7C, 0, 0}));
  ASSERT_TRUE(rgb555);
  EXPECT_EQ(rgb555->pixel(0, 0), rgb(255, 0, 0));
  auto rgb565 = decode_bmp(make_bmp(1, 1, 16, {0xE0, 0x07, 0, 0}, {}, 3, {0xF800, 0x07E0, 0x001F}));
  ASSERT_TRUE(rgb565);
  EXPECT_EQ(rgb565->pixel(0, 0), rgb(0, 255, 0));
  auto one_bit = decode_bmp(make_bmp(9, 1, 1, {0x80, 0x80, 0, 0}, {rgb(0, 0, 0), rgb(255, 255, 255)}));
  ASSERT_TRUE(one_bit);
  EXPECT_EQ(one_bit->pixel(0, 0), rgb(255, 255, 255));
  EXPECT_EQ(one_bit->pixel(1, 0), rgb(0, 0, 0));
  EXPECT_EQ(one_bit->pixel(8, 0), rgb(255, 255, 255)) << "the second byte";
}

TEST(BmpDecoderTest, MasksGiveOpacities) {
  auto one = decode_bmp_mask(make_bmp(2, 1, 1, {0x40, 0, 0, 0}, {rgb(0, 0, 0), rgb(255, 255, 255)}));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->at(0, 0), 0);
  EXPECT_EQ(one->at(1, 0), 255);
  std::vector<Color> grey(256);
  for (int i = 0; i < 256; ++i) grey[i] = rgb(i, i, i);
  auto eight = decode_bmp_mask(make_bmp(3, 1, 8, {0, 128, 255, 0}, grey));
  ASSERT_TRUE(eight);
  EXPECT_EQ(eight->at(0, 0), 0);
  EXPECT_EQ(eight->at(1, 0), 128);
  EXPECT_EQ(eight->at(2, 0), 255);
  const Bitmap as_bitmap = mask_to_bitmap(*eight);
  EXPECT_EQ(as_bitmap.pixel(1, 0), rgb(128, 128, 128));
}

TEST(BmpDecoderTest, MalformedFilesAreRejected) {
  const Bytes good = make_bmp(2, 2, 24, Bytes(16, 0));
  auto patched = [&](std::size_t at, std::uint32_t value, int width = 4) {
    Bytes b = good;
    if (width == 2)
      put16(b, at, value);
    else
      put32(b, at, value);
    return b;
  };
  struct Case {
    const char* name;
    Bytes file;
  } cases[] = {
      {"empty", {}},
      {"not BM",
       [&] {
         Bytes b = good;
         b[0] = 'X';
         return b;
       }()},
      {"header cut", Bytes(good.begin(), good.begin() + 20)},
      {"unknown header size", patched(14, 41)},
      {"zero width", patched(18, 0)},
      {"too wide", patched(18, bmp_max_side + 1)},
      {"zero height", patched(22, 0)},
      {"too tall", patched(22, static_cast<std::uint32_t>(-(bmp_max_side + 1)))},
      {"two planes", patched(26, 2, 2)},
      {"7 bits", patched(28, 7, 2)},
      {"jpeg inside", patched(30, 4)},
      {"rle8 on 24 bits", patched(30, 1)},
      {"pixels outside the file", patched(10, 5000)},
      {"rows cut short", Bytes(good.begin(), good.end() - 5)},
      {"palette larger than the depth", make_bmp(1, 1, 1, {0, 0, 0, 0}, {A, B, C})},
      {"palette past the end",
       [] {
         Bytes b = make_bmp(1, 1, 8, {0, 0, 0, 0}, {A});
         put32(b, 46, 200);
         return b;
       }()},
      {"masks not contiguous", make_bmp(1, 1, 16, {0, 0, 0, 0}, {}, 3, {0xF00F, 0x0FF0, 0})},
      {"top-down rle", make_bmp(2, -2, 8, {0, 1}, {A}, 1)},
      {"rle without its end", make_bmp(2, 2, 8, {2, 0, 0, 0}, {A}, 1)},
      {"rle literal past the end", make_bmp(2, 2, 8, {0, 40, 1, 2}, {A}, 1)},
      {"rle delta past the end", make_bmp(2, 2, 8, {0, 2, 1}, {A}, 1)},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(decode_bmp(c.file, &error)) << c.name;
    EXPECT_FALSE(error.empty()) << c.name;
  }
}

TEST(BmpDecoderTest, RunLengthLiteralsArePaddedToWords) {
  const std::vector<Color> pal = {A, B};
  // Three literal pixels 1 0 1 (one byte of padding in RLE8), then a run of one 1.
  auto eight = decode_bmp(make_bmp(4, 1, 8, {0, 3, 1, 0, 1, 0, 1, 1, 0, 1}, pal, 1));
  auto four = decode_bmp(make_bmp(4, 1, 4, {0, 3, 0x10, 0x10, 1, 0x10, 0, 1}, pal, 2));
  for (const auto* bitmap : {&eight, &four}) {
    ASSERT_TRUE(*bitmap);
    EXPECT_EQ((*bitmap)->pixel(0, 0), B);
    EXPECT_EQ((*bitmap)->pixel(1, 0), A);
    EXPECT_EQ((*bitmap)->pixel(2, 0), B);
    EXPECT_EQ((*bitmap)->pixel(3, 0), B);
  }
}

TEST(BmpDecoderTest, RunsThatLeaveTheBitmapAreCutNotFollowed) {
  const std::vector<Color> pal = {A, B};
  // A run far longer than the row, a delta beyond the right edge and one beyond the top.
  auto bitmap = decode_bmp(make_bmp(2, 2, 8, {200, 1, 0, 2, 250, 0, 1, 1, 0, 2, 0, 250}, pal, 1));
  ASSERT_TRUE(bitmap);
  EXPECT_EQ(bitmap->pixel(0, 1), B) << "the bottom row is filled by the long run";
  EXPECT_EQ(bitmap->pixel(1, 1), B);
}

TEST(BmpDecoderTest, DamagedFilesNeverReadOutOfBounds) {
  // Truncations and random byte changes of valid files of each kind: the decoder may
  // accept or reject, but must stay inside the buffer (the sanitizer build checks).
  const std::vector<Color> pal = {A, B, C, D};
  const Bytes originals[] = {
      make_bmp(5, 3, 24, Bytes(48, 7)),
      make_bmp(5, 3, 4, Bytes(12, 0x12), pal),
      make_bmp(4, 4, 8, {3, 1, 0, 3, 1, 2, 2, 3, 0, 0, 0, 4, 1, 2, 3, 0, 0, 1}, pal, 1),
      make_bmp(4, 4, 4, {4, 0x12, 0, 0, 0, 5, 0x12, 0x30, 0, 0, 0, 1}, pal, 2),
      make_bmp(3, 2, 16, Bytes(16, 0x55), {}, 3, {0xF800, 0x07E0, 0x001F}),
  };
  std::mt19937 random(1234);
  int accepted = 0;
  for (const auto& original : originals) {
    for (std::size_t cut = 0; cut < original.size(); ++cut) {
      decode_bmp(std::span(original.data(), cut));
    }
    for (int round = 0; round < 400; ++round) {
      Bytes damaged = original;
      for (int k = 0; k < 3; ++k) damaged[random() % damaged.size()] = static_cast<std::uint8_t>(random());
      if (decode_bmp(damaged)) ++accepted;
    }
  }
  EXPECT_GT(accepted, 0) << "harmless damage (in pixel bytes) still decodes";
}

}  // namespace
}  // namespace cadenzo::platform
