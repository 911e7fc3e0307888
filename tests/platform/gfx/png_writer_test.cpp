/*
 * Round-trips bitmaps through write_png and read_png in the system temporary folder: pixels must
 * come back exactly, no .part file may remain, and a part of the bitmap is cut to its bounds. Also
 * checks that an unwritable path, an empty bitmap and a missing file all fail.
 */
#include "platform/gfx/png_writer.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace cadenzo::platform {
namespace {

std::filesystem::path temp_file(const char* name) {
  // The process id in the name keeps test processes running at once from sharing a file.
  return std::filesystem::temp_directory_path() / (std::string("cadenzo-png-") + std::to_string(getpid()) + name);
}

TEST(PngWriterTest, WrittenPixelsReadBackExactly) {
  Bitmap b(5, 3, rgb(1, 2, 3));
  b.set_pixel(4, 2, rgb(250, 128, 7));
  const auto path = temp_file("a.png");
  ASSERT_TRUE(write_png(b, path));
  auto back = read_png(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->pixels(), b.pixels());
  EXPECT_FALSE(std::filesystem::exists(path.string() + ".part")) << "no temporary file is left";

  // Rect {3, 1, 10, 10} cut to the 5 x 3 bitmap leaves columns 3 to 4 and rows 1 to 2, so pixel
  // (1, 1) of the result is source pixel (4, 2).
  ASSERT_TRUE(write_png(b, path, Rect{3, 1, 10, 10})) << "a part, cut to the bitmap";
  back = read_png(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->size(), (Size{2, 2}));
  EXPECT_EQ(back->pixel(1, 1), rgb(250, 128, 7));
  std::filesystem::remove(path);
}

TEST(PngWriterTest, FailuresAreReported) {
  const Bitmap b(2, 2);
  EXPECT_FALSE(write_png(b, "/nonexistent-folder/x.png"));
  EXPECT_FALSE(write_png(Bitmap(), temp_file("empty.png")));
  EXPECT_FALSE(read_png("/nonexistent-folder/x.png"));
}

}  // namespace
}  // namespace cadenzo::platform
