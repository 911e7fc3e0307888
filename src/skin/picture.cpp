/*
 * Draws a nine-zone picture. layout_zones turns the corners, the stretch flag and the bitmap scale
 * into a list of pieces, and one template walks that list through one of two canvases. The masked
 * canvas draws straight onto the drawing context. The blend canvas fills colour and opacity
 * buffers and then mixes them onto the context. Which canvas is used depends on whether the bitmap
 * has alpha. The same corner positions also answer hit tests, by mapping a point back to a source
 * pixel on each axis, and they give the natural and minimum sizes.
 */
#include "skin/picture.h"

#include <algorithm>
#include <vector>

namespace cadenzo {

namespace {

using platform::DrawingContext;
using platform::Point;
using platform::RasterOp;
using platform::Rect;
using Kind = ZonePiece::Kind;

// Draws the pieces of a picture through a set of primitive operations, so that the
// masked and the blended way share every zone rule.
template <typename Canvas>
void render(Canvas& canvas, const std::vector<ZonePiece>& pieces) {
  // Pieces are drawn in list order, so a later piece draws over an earlier one where they overlap.
  for (const auto& piece : pieces) {
    const Rect& to = piece.destination;
    const Rect& from = piece.source;
    switch (piece.kind) {
      case Kind::copy: canvas.copy(to, from); break;
      case Kind::stretch: canvas.stretch(to, from); break;
      case Kind::tile:
        // Tiling steps by the source size from the destination's top-left corner. layout_zones
        // drops pieces with an empty source, so each step is positive. For a 16x16 source and a
        // 40x20 destination, the tiles start at x 0, 16, 32 and at y 0, 16.
        for (int y = to.top; y < to.bottom; y += from.height()) {
          for (int x = to.left; x < to.right; x += from.width()) {
            // The last tile in a row or column is cut to what is left. At x 32 of a 40-wide
            // destination it is 8 wide, taken from the source's left 8 columns.
            const int w = std::min(from.width(), to.right - x), h = std::min(from.height(), to.bottom - y);
            canvas.copy({x, y, x + w, y + h}, {from.left, from.top, from.left + w, from.top + h});
          }
        }
        break;
      case Kind::vertical_lines:
        // Each source column becomes a one-pixel-wide line the full destination height, in the
        // colour of that column's top pixel. The lines start at the destination's left edge.
        for (int i = 0; i < from.width(); ++i) {
          canvas.fill({to.left + i, to.top, to.left + i + 1, to.bottom}, {from.left + i, from.top});
        }
        break;
      case Kind::horizontal_lines:
        // Likewise, each source row becomes a one-pixel-high line the full destination width,
        // coloured by the row's leftmost pixel.
        for (int i = 0; i < from.height(); ++i) {
          canvas.fill({to.left, to.top + i, to.right, to.top + i + 1}, {from.left, from.top + i});
        }
        break;
      // The whole destination takes the colour of the source's top-left pixel.
      case Kind::fill: canvas.fill(to, {from.left, from.top}); break;
    }
  }
}

// Whether a source point lies within the bitmap; both canvases skip points outside rather than
// read them.
bool inside(const platform::Bitmap& bitmap, Point p) {
  return p.x >= 0 && p.y >= 0 && p.x < bitmap.width() && p.y < bitmap.height();
}

// Onto a drawing context, honouring a 1-bit mask: OR the mask, then AND the colours.
class MaskedCanvas {
 public:
  MaskedCanvas(DrawingContext& dc, const BitmapRep& rep)
      : dc_(dc), rep_(rep), color_(dc, rep.color()), mask_(dc, rep.mask()) {}

  void copy(const Rect& to, const Rect& from) {
    const platform::Size size{to.width(), to.height()};
    // The two masked passes must run in this order. Without a mask, the colour bitmap is blitted
    // with the call's default raster operation.
    if (mask_.active()) {
      dc_.bit_blt({to.left, to.top}, size, mask_.context(), {from.left, from.top}, RasterOp::source_or);
      dc_.bit_blt({to.left, to.top}, size, color_.context(), {from.left, from.top}, RasterOp::source_and);
    } else {
      dc_.bit_blt({to.left, to.top}, size, color_.context(), {from.left, from.top});
    }
  }
  void stretch(const Rect& to, const Rect& from) {
    if (mask_.active()) {
      dc_.stretch_blt(to, mask_.context(), from, RasterOp::source_or);
      dc_.stretch_blt(to, color_.context(), from, RasterOp::source_and);
    } else {
      dc_.stretch_blt(to, color_.context(), from);
    }
  }
  void fill(const Rect& to, Point source) {
    // A source point that is outside the bitmap or transparent draws nothing and leaves the
    // destination as it was. Otherwise the rectangle is filled with that pixel's colour.
    if (!inside(*rep_.color(), source) || rep_.transparent_at(source.x, source.y)) return;
    dc_.fill_rect(to, rep_.color()->pixel(source.x, source.y));
  }

 private:
  DrawingContext& dc_;
  const BitmapRep& rep_;
  HDCSelector color_;
  HDCSelector mask_;
};

// Into a colour buffer and an opacity buffer of the destination's size, for blending.
class BlendCanvas {
 public:
  // Both buffers cover exactly the destination rectangle and start at opacity 0. Pixels that no
  // piece writes therefore stay fully transparent, and blend_onto leaves them alone.
  BlendCanvas(const BitmapRep& rep, const Rect& destination)
      : rep_(rep),
        origin_{destination.left, destination.top},
        width_(destination.width()),
        height_(destination.height()),
        color_(static_cast<std::size_t>(width_) * height_, 0),
        alpha_(color_.size(), 0) {}

  void copy(const Rect& to, const Rect& from) {
    for (int y = 0; y < to.height(); ++y) {
      for (int x = 0; x < to.width(); ++x) put(to.left + x, to.top + y, {from.left + x, from.top + y});
    }
  }
  void stretch(const Rect& to, const Rect& from) {
    for (int y = 0; y < to.height(); ++y) {
      // Sampling is nearest-neighbour by integer division. A 4-row source over 10 rows reads
      // source rows 0,0,0,1,1,2,2,2,3,3, counted from the source top.
      const int sy = from.top + y * from.height() / to.height();
      for (int x = 0; x < to.width(); ++x)
        put(to.left + x, to.top + y, {from.left + x * from.width() / to.width(), sy});
    }
  }
  void fill(const Rect& to, Point source) {
    // Transparency is checked once, for the single source pixel. A transparent one leaves the
    // rectangle unwritten, at opacity 0.
    if (rep_.transparent_at(source.x, source.y)) return;
    for (int y = to.top; y < to.bottom; ++y) {
      for (int x = to.left; x < to.right; ++x) put(x, y, source);
    }
  }

  // out = dst + ((a * (src - dst)) >> 8), per channel.
  void blend_onto(DrawingContext& dc) const {
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        const std::size_t i = static_cast<std::size_t>(y) * width_ + x;
        const int a = alpha_[i];
        // Opacity 0 means nothing was drawn here or the source is clear, so the context is neither
        // read nor written.
        if (a == 0) continue;
        const Point at{origin_.x + x, origin_.y + y};
        const auto under = dc.pixel(at);
        // A pixel the context cannot return is skipped.
        if (!under) continue;
        const platform::Color src = color_[i], dst = *under;
        auto channel = [&](int shift) {
          const int s = static_cast<int>((src >> shift) & 0xFF), d = static_cast<int>((dst >> shift) & 0xFF);
          // Worked example: a = 128, s = 200, d = 100 gives 100 + (12800 >> 8) = 150. Only the
          // channels at shifts 16, 8 and 0 are kept; any other bits of the colour are dropped.
          return static_cast<platform::Color>((d + ((a * (s - d)) >> 8)) & 0xFF) << shift;
        };
        dc.set_pixel(at, channel(16) | channel(8) | channel(0));
      }
    }
  }

 private:
  void put(int x, int y, Point source) {
    // Coordinates arrive in destination space and are moved into buffer space. Anything outside
    // the buffer or the bitmap is dropped, which clips every piece to the destination.
    const int bx = x - origin_.x, by = y - origin_.y;
    if (bx < 0 || by < 0 || bx >= width_ || by >= height_ || !inside(*rep_.color(), source)) return;
    const std::size_t i = static_cast<std::size_t>(by) * width_ + bx;
    color_[i] = rep_.color()->pixel(source.x, source.y);
    // A later write to the same pixel replaces both its colour and its opacity rather than mixing
    // with them.
    alpha_[i] = rep_.alpha()->at(source.x, source.y);
  }

  const BitmapRep& rep_;
  Point origin_;
  int width_, height_;
  std::vector<platform::Color> color_;
  std::vector<std::uint8_t> alpha_;
};

}  // namespace

// With border-min at the origin and border-max at the end, the whole bitmap becomes the middle
// zone with zero-width borders, and with stretch off it tiles. A null bitmap gives all-zero
// corners.
Picture::Picture(std::shared_ptr<BitmapRep> rep) : rep_(std::move(rep)) {
  const Point size{rep_ ? rep_->width() : 0, rep_ ? rep_->height() : 0};
  corners_ = {{0, 0}, {0, 0}, size, size};
}

void Picture::draw(Surface& surface, Point position, platform::Size size) const {
  // An empty picture, or a destination without area, draws nothing.
  if (empty() || size.width <= 0 || size.height <= 0) return;
  const Rect destination = Rect::from(position, size);
  // Bitmaps with an alpha channel go through the blend buffers. All others are drawn directly,
  // using their mask if they have one.
  if (rep_->has_alpha()) {
    draw_blended(surface.dc, destination);
  } else {
    draw_masked(surface.dc, destination);
  }
}

void Picture::draw_masked(DrawingContext& dc, const Rect& destination) const {
  MaskedCanvas canvas(dc, *rep_);
  render(canvas, layout_zones(corners_, stretch_, rep_->scale(), destination));
}

void Picture::draw_blended(DrawingContext& dc, const Rect& destination) const {
  BlendCanvas canvas(*rep_, destination);
  render(canvas, layout_zones(corners_, stretch_, rep_->scale(), destination));
  // The buffers are filled for every piece first, and only then mixed onto the context.
  canvas.blend_onto(dc);
}

bool Picture::is_transparent_at(Point position, platform::Size size, Point point) const {
  const int xs[4] = {corners_.origin.x, corners_.border_min.x, corners_.border_max.x, corners_.end.x};
  const int ys[4] = {corners_.origin.y, corners_.border_min.y, corners_.border_max.y, corners_.end.y};
  // Each axis is mapped on its own. A result of -1 on either axis means the point lies outside the
  // destination, which counts as transparent.
  const int x = map_to_source(point.x, position.x, position.x + size.width, xs, stretch_);
  const int y = map_to_source(point.y, position.y, position.y + size.height, ys, stretch_);
  if (x < 0 || y < 0) return true;
  // Without a mask or alpha, every point inside is opaque, and so is every point of an empty
  // picture.
  if (empty() || (!rep_->mask() && !rep_->has_alpha())) return false;
  return rep_->transparent_at(x, y);
}

platform::Size Picture::natural_size() const {
  // Example: origin (0,0) and end (16,16) give 16x16.
  return {corners_.end.x - corners_.origin.x, corners_.end.y - corners_.origin.y};
}

platform::Size Picture::minimum_size() const {
  // Only the four borders must fit. Origin 0, border-min 4, border-max 12 and end 16 give 4 + 4 =
  // 8 on each axis, with the middle shrunk to nothing.
  return {(corners_.border_min.x - corners_.origin.x) + (corners_.end.x - corners_.border_max.x),
          (corners_.border_min.y - corners_.origin.y) + (corners_.end.y - corners_.border_max.y)};
}

}  // namespace cadenzo
