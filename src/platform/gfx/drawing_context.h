#pragma once
// Drawing contexts: where drawing goes (a bitmap, or a window's surface through
// window_surface.h), with an origin and a clip rectangle. Block transfers with the
// raster operations copy, AND, OR and XOR; stretched transfers; solid rectangles,
// lines and single pixels. A masked picture is drawn as AND with its mask, then OR
// with its image (or OR with a white-opaque mask, then AND with a white-background
// image). UI thread only.
#include <cstdint>
#include <optional>

#include "platform/gfx/bitmap.h"

namespace cadenzo::platform {

enum class RasterOp {
  copy,        // destination = source
  source_and,  // destination &= source
  source_or,   // destination |= source
  source_xor,  // destination ^= source
};

// The device's raster-operation codes for the operations above; nullopt for others.
namespace raster_code {
inline constexpr std::uint32_t copy = 0x00CC0020;
inline constexpr std::uint32_t source_and = 0x008800C6;
inline constexpr std::uint32_t source_or = 0x00EE0086;
inline constexpr std::uint32_t source_xor = 0x00660046;
}  // namespace raster_code
std::optional<RasterOp> raster_op_from_code(std::uint32_t code);

class DrawingContext {
 public:
  // A memory context: draws nothing until a bitmap is selected.
  DrawingContext() = default;
  // Draws into `target` with logical (0, 0) at `origin` of the bitmap, limited to
  // `bounds` (bitmap coordinates; the whole bitmap when absent).
  explicit DrawingContext(BitmapPtr target, Point origin = {}, std::optional<Rect> bounds = std::nullopt);
  ~DrawingContext();
  DrawingContext(DrawingContext&& other) noexcept;
  DrawingContext& operator=(DrawingContext&& other) noexcept;
  DrawingContext(const DrawingContext&) = delete;
  DrawingContext& operator=(const DrawingContext&) = delete;

  // Memory contexts: selects `bitmap` (none deselects) and hands back the one it
  // replaces in `previous`. Fails, changing nothing, when the bitmap is selected into
  // another memory context already or is empty.
  bool select_bitmap(BitmapPtr bitmap, BitmapPtr* previous = nullptr);
  const BitmapPtr& bitmap() const { return target_; }

  // Narrows drawing to `rect` (logical coordinates) within the context's bounds;
  // reset_clip() goes back to the bounds. clip_box() is logical.
  void set_clip(const Rect& rect);
  void reset_clip();
  Rect clip_box() const;
  Point origin() const { return origin_; }

  // Copies `size` pixels from `source` at `from` to `to`, combining with `op`. Parts
  // outside either context's bitmap or outside this clip are left alone. The same
  // bitmap may be source and destination.
  bool bit_blt(Point to, Size size, const DrawingContext& source, Point from, RasterOp op = RasterOp::copy);
  // Scales `from` onto `to` (nearest pixel). False when either size is not positive.
  bool stretch_blt(const Rect& to, const DrawingContext& source, const Rect& from, RasterOp op = RasterOp::copy);

  void fill_rect(const Rect& rect, Color color);
  // A one-pixel line; the end point itself is not drawn.
  void draw_line(Point from, Point to, Color color);
  // The outline of `rect`, one pixel wide, inside it.
  void frame_rect(const Rect& rect, Color color);
  // nullopt outside the bitmap or the clip.
  std::optional<Color> pixel(Point p) const;
  void set_pixel(Point p, Color color);

  // For the text renderer: the clip in bitmap coordinates (empty without a bitmap).
  Rect device_clip() const;
  Bitmap* target() const { return target_.get(); }

 private:
  void release();
  Rect device_bounds() const;

  BitmapPtr target_;
  Point origin_;
  std::optional<Rect> bounds_;  // bitmap coordinates
  std::optional<Rect> clip_;    // bitmap coordinates, within bounds
  bool memory_ = false;         // selection marks the bitmap
};

}  // namespace cadenzo::platform
