/*
 * Clips and combines pixels for a DrawingContext. Each operation shifts logical coordinates by the
 * origin into bitmap coordinates and cuts them by the device clip, which is the clip, or else the
 * bounds, within the bitmap. It then touches only the pixels that remain. A memory context marks
 * the bitmap it holds as selected and unmarks it on release, which runs on reselection,
 * move-assignment and destruction; select_bitmap refuses a bitmap that is already marked.
 */
#include "platform/gfx/drawing_context.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace cadenzo::platform {

// Only these four codes map to an operation; any other code gives nullopt.
std::optional<RasterOp> raster_op_from_code(std::uint32_t code) {
  switch (code) {
    case raster_code::copy: return RasterOp::copy;
    case raster_code::source_and: return RasterOp::source_and;
    case raster_code::source_or: return RasterOp::source_or;
    case raster_code::source_xor: return RasterOp::source_xor;
    default: return std::nullopt;
  }
}

namespace {

void combine_row(Color* dst, const Color* src, int count, RasterOp op) {
  switch (op) {
    case RasterOp::copy: std::copy_n(src, count, dst); break;
    case RasterOp::source_and:
      for (int i = 0; i < count; ++i) dst[i] &= src[i];
      break;
    case RasterOp::source_or:
      for (int i = 0; i < count; ++i) dst[i] |= src[i];
      break;
    case RasterOp::source_xor:
      // XOR keeps only the low 24 bits, so the top byte of the result is cleared.
      for (int i = 0; i < count; ++i) dst[i] = (dst[i] ^ src[i]) & 0xFFFFFF;
      break;
  }
}

Point offset(Point p, Point by) { return {p.x + by.x, p.y + by.y}; }
Rect offset(const Rect& r, Point by) { return {r.left + by.x, r.top + by.y, r.right + by.x, r.bottom + by.y}; }

}  // namespace

DrawingContext::DrawingContext(BitmapPtr target, Point origin, std::optional<Rect> bounds)
    : target_(std::move(target)), origin_(origin), bounds_(bounds) {}

DrawingContext::~DrawingContext() { release(); }

DrawingContext::DrawingContext(DrawingContext&& other) noexcept { *this = std::move(other); }

// The moved-from context loses its bitmap and its memory flag, so its own release or destructor
// cannot unmark the bitmap this context now holds.
DrawingContext& DrawingContext::operator=(DrawingContext&& other) noexcept {
  if (this != &other) {
    release();
    target_ = std::move(other.target_);
    origin_ = other.origin_;
    bounds_ = other.bounds_;
    clip_ = other.clip_;
    memory_ = other.memory_;
    other.memory_ = false;
    other.target_.reset();
  }
  return *this;
}

void DrawingContext::release() {
  // Only a memory context marked its bitmap, so only a memory context unmarks it; a context built
  // on a bitmap leaves the flag alone.
  if (memory_ && target_) target_->set_selected(false);
  memory_ = false;
}

bool DrawingContext::select_bitmap(BitmapPtr bitmap, BitmapPtr* previous) {
  // These checks run before anything changes, so a failed call leaves the context as it was.
  if (bitmap && (bitmap->selected() || bitmap->empty())) return false;
  if (target_ && !memory_ && !bitmap) return false;  // a bitmap context keeps its bitmap
  BitmapPtr old = target_;
  release();
  target_ = std::move(bitmap);
  // Selecting null leaves a memory context with no bitmap, which draws nothing.
  memory_ = static_cast<bool>(target_);
  if (memory_) target_->set_selected(true);
  // A new selection starts at bitmap origin (0, 0), with the whole bitmap as bounds and no clip.
  origin_ = {};
  bounds_.reset();
  clip_.reset();
  if (previous) *previous = std::move(old);
  return true;
}

Rect DrawingContext::device_bounds() const {
  if (!target_) return {};
  return bounds_ ? intersect(*bounds_, target_->bounds()) : target_->bounds();
}

Rect DrawingContext::device_clip() const {
  const Rect b = device_bounds();
  return clip_ ? intersect(*clip_, b) : b;
}

// The clip is kept in bitmap coordinates and is already cut to the bounds, so a rectangle outside
// the bounds cannot widen drawing.
void DrawingContext::set_clip(const Rect& rect) { clip_ = intersect(offset(rect, origin_), device_bounds()); }

void DrawingContext::reset_clip() { clip_.reset(); }

// Example: origin (10, 5) and a device clip from (10, 5) to (50, 25) give a logical box from (0,
// 0) to (40, 20).
Rect DrawingContext::clip_box() const { return offset(device_clip(), {-origin_.x, -origin_.y}); }

bool DrawingContext::bit_blt(Point to, Size size, const DrawingContext& source, Point from, RasterOp op) {
  if (!target_ || !source.target_ || size.empty()) return false;
  // Work in device coordinates of both bitmaps.
  Rect dst = Rect::from(offset(to, origin_), size);
  // Until clipping, dst's corner is where src_at lands; shifting the source bitmap's bounds by
  // that gap shows which destination pixels have a source pixel.
  const Point src_at = offset(from, source.origin_);
  // Limit by the source bitmap, expressed in destination coordinates.
  const Rect src_limit = offset(source.target_->bounds(), {dst.left - src_at.x, dst.top - src_at.y});
  dst = intersect(intersect(dst, device_clip()), src_limit);
  // A transfer clipped away entirely still counts as success.
  if (dst.empty()) return true;
  // The source start moves as far as clipping moved the destination corner. For example, to.x = -2
  // with origin 0 clips dst.left to 0, so reading starts 2 columns into the source.
  const int sx = src_at.x + (dst.left - (to.x + origin_.x));
  const int sy = src_at.y + (dst.top - (to.y + origin_.y));
  const int w = dst.width();
  std::vector<Color> scratch;
  const bool same = source.target_ == target_;
  for (int i = 0; i < dst.height(); ++i) {
    // Overlapping copies within one bitmap walk rows away from the overlap.
    const int y = same && sy < dst.top ? dst.height() - 1 - i : i;
    const Color* src_row = source.target_->row(sy + y) + sx;
    // Within one bitmap a row can overlap itself sideways, so it is copied out before combining.
    if (same) {
      scratch.assign(src_row, src_row + w);
      src_row = scratch.data();
    }
    combine_row(target_->row(dst.top + y) + dst.left, src_row, w, op);
  }
  return true;
}

bool DrawingContext::stretch_blt(const Rect& to, const DrawingContext& source, const Rect& from, RasterOp op) {
  if (!target_ || !source.target_ || to.empty() || from.empty()) return false;
  // Equal sizes take the unscaled path, which also handles one bitmap being both source and
  // destination.
  if (to.width() == from.width() && to.height() == from.height()) {
    return bit_blt({to.left, to.top}, {to.width(), to.height()}, source, {from.left, from.top}, op);
  }
  const Rect dst_full = offset(to, origin_);
  const Rect src_full = offset(from, source.origin_);
  const Rect dst = intersect(dst_full, device_clip());
  if (dst.empty()) return true;
  const Rect src_bounds = source.target_->bounds();
  std::vector<int> columns;  // source x per destination column, -1 outside the source
  columns.reserve(dst.width());
  for (int x = dst.left; x < dst.right; ++x) {
    // Nearest pixel by integer division, in 64 bits to hold the product: 4 destination columns
    // from 2 source columns give offsets 0, 0, 1, 1.
    const long long sx = src_full.left + (static_cast<long long>(x - dst_full.left) * from.width()) / to.width();
    columns.push_back(sx >= src_bounds.left && sx < src_bounds.right ? static_cast<int>(sx) : -1);
  }
  // Each source row is stretched into a line once and combined with every destination
  // row it covers, run by run of columns inside the source.
  std::vector<std::pair<int, int>> runs;  // [first, end) of the columns inside the source
  // Runs group adjacent columns that fall inside the source, so combine_row works on contiguous
  // spans and columns marked -1 stay untouched.
  for (int i = 0; i < dst.width();) {
    if (columns[i] < 0) {
      ++i;
      continue;
    }
    const int first = i;
    while (i < dst.width() && columns[i] >= 0) ++i;
    runs.emplace_back(first, i);
  }
  std::vector<Color> line(dst.width());
  long long line_row = -1;
  for (int y = dst.top; y < dst.bottom; ++y) {
    const long long sy = src_full.top + (static_cast<long long>(y - dst_full.top) * from.height()) / to.height();
    // Destination rows whose source row lies outside the source bitmap are skipped.
    if (sy < src_bounds.top || sy >= src_bounds.bottom) continue;
    // Consecutive destination rows that map to the same source row reuse the line already built.
    if (sy != line_row) {
      const Color* src_row = source.target_->row(static_cast<int>(sy));
      for (const auto& [first, end] : runs) {
        for (int i = first; i < end; ++i) line[i] = src_row[columns[i]];
      }
      line_row = sy;
    }
    Color* dst_row = target_->row(y) + dst.left;
    for (const auto& [first, end] : runs) combine_row(dst_row + first, line.data() + first, end - first, op);
  }
  return true;
}

void DrawingContext::fill_rect(const Rect& rect, Color color) {
  if (!target_) return;
  const Rect r = intersect(offset(rect, origin_), device_clip());
  for (int y = r.top; y < r.bottom; ++y) std::fill_n(target_->row(y) + r.left, r.width(), color);
}

void DrawingContext::frame_rect(const Rect& rect, Color color) {
  if (rect.empty()) return;
  // Four one-pixel strips along the inside edges; corners are filled twice, which changes nothing
  // for a solid colour.
  fill_rect({rect.left, rect.top, rect.right, rect.top + 1}, color);
  fill_rect({rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
  fill_rect({rect.left, rect.top, rect.left + 1, rect.bottom}, color);
  fill_rect({rect.right - 1, rect.top, rect.right, rect.bottom}, color);
}

void DrawingContext::draw_line(Point from, Point to, Color color) {
  if (!target_) return;
  const Rect clip = device_clip();
  int x = from.x + origin_.x, y = from.y + origin_.y;
  const int x1 = to.x + origin_.x, y1 = to.y + origin_.y;
  // Bresenham's line with one combined error term, dy kept negative. The loop stops on reaching
  // the end point, so the end point itself is never plotted, and from == to draws nothing.
  const int dx = std::abs(x1 - x), dy = -std::abs(y1 - y);
  const int step_x = x < x1 ? 1 : -1, step_y = y < y1 ? 1 : -1;
  int error = dx + dy;
  // Example: (0, 0) to (3, 1) has dx 3, dy -1 and error 2; it plots (0, 0), (1, 0) and (2, 1),
  // then stops at (3, 1).
  while (x != x1 || y != y1) {
    // Each pixel is tested against the clip on its own, so only the part of a line inside the clip
    // is drawn.
    if (clip.contains({x, y})) target_->set_pixel(x, y, color);
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += step_x;
    }
    if (twice <= dx) {
      error += dx;
      y += step_y;
    }
  }
}

// Reads use the same clip as drawing, so pixels outside the clip read as nullopt even inside the
// bitmap.
std::optional<Color> DrawingContext::pixel(Point p) const {
  const Point d = offset(p, origin_);
  if (!target_ || !device_clip().contains(d)) return std::nullopt;
  return target_->pixel(d.x, d.y);
}

void DrawingContext::set_pixel(Point p, Color color) {
  const Point d = offset(p, origin_);
  if (target_ && device_clip().contains(d)) target_->set_pixel(d.x, d.y, color);
}

}  // namespace cadenzo::platform
