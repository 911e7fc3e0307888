/*
 * Builds, clears and resizes the pixel buffer behind Bitmap, keeping the pixel count equal to
 * width_ times height_.
 */
#include "platform/gfx/bitmap.h"

#include <algorithm>

namespace cadenzo::platform {

Bitmap::Bitmap(int width, int height, Color fill) {
  // An invalid size leaves the zero-size default with no pixels.
  if (width <= 0 || height <= 0 || width > max_side || height > max_side) return;
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * height, fill);
}

void Bitmap::fill(Color c) { std::fill(pixels_.begin(), pixels_.end(), c); }

void Bitmap::resize(int width, int height, Color fill) {
  if (width == width_ && height == height_) return;
  Bitmap next(width, height, fill);
  // Only the overlap is copied, so resizing 4x4 to 2x6 keeps the top-left 2x4. selected_ is left
  // as it was.
  const int w = std::min(width_, next.width_), h = std::min(height_, next.height_);
  for (int y = 0; y < h; ++y) std::copy_n(row(y), w, next.row(y));
  width_ = next.width_;
  height_ = next.height_;
  pixels_ = std::move(next.pixels_);
}

}  // namespace cadenzo::platform
