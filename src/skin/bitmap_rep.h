#pragma once
// The bitmaps behind pictures, shared by every picture of one path and scale. A set
// is a colour bitmap "B.bmp" with an optional mask: "B_1.bmp" (white opaque, black
// transparent; the colour bitmap is white where the mask is black) or, failing that,
// "B_8.bmp" (the grey level is the opacity, blended). At scale 2 a pre-scaled set
// "B_x2" is used when there is one; otherwise the plain set is doubled. UI thread only.
#include <memory>
#include <optional>
#include <utility>

#include "base/wide_string.h"
#include "platform/gfx/bitmap.h"
#include "platform/gfx/bmp_decoder.h"

namespace cadenzo {

class BitmapRep {
 public:
  // The shared entry for the pair, loading it on first use. An entry whose colour
  // bitmap did not load exists all the same, without a bitmap.
  static std::shared_ptr<BitmapRep> acquire(WStringView path, int scale);
  // Entries alive now (for tests of the sharing).
  static std::size_t cached_count();

  ~BitmapRep();
  BitmapRep(const BitmapRep&) = delete;
  BitmapRep& operator=(const BitmapRep&) = delete;

  const WString& path() const { return path_; }  // without extension
  int scale() const { return scale_; }
  bool loaded() const { return static_cast<bool>(color_); }
  int width() const { return color_ ? color_->width() : 0; }
  int height() const { return color_ ? color_->height() : 0; }
  const platform::BitmapPtr& color() const { return color_; }
  // The 1-bit mask as a bitmap, white opaque; null without one or for alpha sets.
  const platform::BitmapPtr& mask() const { return mask_; }
  // The 8-bit opacities of an alpha set; null otherwise.
  const platform::AlphaMask* alpha() const { return alpha_ ? &*alpha_ : nullptr; }
  bool has_alpha() const { return alpha_.has_value(); }
  // Whether the pixel is see-through (a mask says so); false without a mask.
  bool transparent_at(int x, int y) const;

 private:
  BitmapRep(WString path, int scale) : path_(std::move(path)), scale_(scale) {}
  bool load_set(WStringView base);
  void scale_by(int factor);

  WString path_;
  int scale_;
  platform::BitmapPtr color_;
  platform::BitmapPtr mask_;
  std::optional<platform::AlphaMask> alpha_;
};

}  // namespace cadenzo
