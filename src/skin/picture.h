#pragma once
// A nine-zone view of a shared bitmap: corners keep their size, the middle column and
// row are stretched or tiled. A small value; copies share the bitmap.
#include <memory>

#include "platform/window/types.h"
#include "skin/bitmap_rep.h"
#include "skin/hdc_selector.h"
#include "skin/picture_zones.h"

namespace cadenzo {

class Picture {
 public:
  Picture() = default;  // empty: draws nothing
  // The whole bitmap, tiled when drawn larger.
  explicit Picture(std::shared_ptr<BitmapRep> rep);

  bool empty() const { return !rep_ || !rep_->loaded(); }
  const std::shared_ptr<BitmapRep>& rep() const { return rep_; }

  void draw(Surface& surface, platform::Point position, platform::Size size) const;
  bool is_transparent_at(platform::Point position, platform::Size size, platform::Point point) const;

  platform::Size natural_size() const;
  platform::Size minimum_size() const;

  const PictureCorners& corners() const { return corners_; }
  bool stretch() const { return stretch_; }
  void set_origin(platform::Point p) { corners_.origin = p; }
  void set_border_min(platform::Point p) { corners_.border_min = p; }
  void set_border_max(platform::Point p) { corners_.border_max = p; }
  void set_end(platform::Point p) { corners_.end = p; }
  void set_stretch(bool stretch) { stretch_ = stretch; }

 private:
  void draw_masked(platform::DrawingContext& dc, const platform::Rect& destination) const;
  void draw_blended(platform::DrawingContext& dc, const platform::Rect& destination) const;

  std::shared_ptr<BitmapRep> rep_;
  PictureCorners corners_;
  bool stretch_ = false;
};

}  // namespace cadenzo
