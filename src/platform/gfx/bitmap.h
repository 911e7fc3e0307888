#pragma once
// 32-bit bitmaps (0x00RRGGBB per pixel, rows top to bottom) and the colour helpers
// everything drawn on the emulated screen uses.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/window/types.h"

namespace cadenzo::platform {

using Color = std::uint32_t;  // 0x00RRGGBB

constexpr Color rgb(int r, int g, int b) {
  return (static_cast<Color>(r & 0xFF) << 16) | (static_cast<Color>(g & 0xFF) << 8) | static_cast<Color>(b & 0xFF);
}
constexpr int red_of(Color c) { return static_cast<int>((c >> 16) & 0xFF); }
constexpr int green_of(Color c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blue_of(Color c) { return static_cast<int>(c & 0xFF); }

// Mixes `over` onto `under` with coverage 0 (none) .. 255 (all).
inline Color blend(Color under, Color over, unsigned coverage) {
  if (coverage >= 255) return over;
  const unsigned keep = 255 - coverage;
  const unsigned rb = ((under & 0xFF00FF) * keep + (over & 0xFF00FF) * coverage + 0x800080) >> 8;
  const unsigned g = ((under & 0x00FF00) * keep + (over & 0x00FF00) * coverage + 0x008000) >> 8;
  return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// A block of pixels. Not thread-safe: one thread draws at a time (the UI thread).
class Bitmap {
 public:
  Bitmap() = default;
  // Sizes outside 0..max_side per axis give an empty bitmap.
  Bitmap(int width, int height, Color fill = 0);

  static constexpr int max_side = 16384;

  int width() const { return width_; }
  int height() const { return height_; }
  Size size() const { return {width_, height_}; }
  Rect bounds() const { return {0, 0, width_, height_}; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }

  Color* row(int y) { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  const Color* row(int y) const { return pixels_.data() + static_cast<std::size_t>(y) * width_; }
  Color pixel(int x, int y) const { return row(y)[x]; }
  void set_pixel(int x, int y, Color c) { row(y)[x] = c; }
  const std::vector<Color>& pixels() const { return pixels_; }

  void fill(Color c);
  // Changes the size, keeping the pixels that still fit; new ones get `fill`.
  void resize(int width, int height, Color fill = 0);

  // Memory contexts: a bitmap can be selected into one of them at a time.
  bool selected() const { return selected_; }
  void set_selected(bool selected) { selected_ = selected; }

 private:
  int width_ = 0, height_ = 0;
  std::vector<Color> pixels_;
  bool selected_ = false;
};

using BitmapPtr = std::shared_ptr<Bitmap>;

inline BitmapPtr make_bitmap(int width, int height, Color fill = 0) {
  return std::make_shared<Bitmap>(width, height, fill);
}

}  // namespace cadenzo::platform
