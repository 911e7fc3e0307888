/*
 * Works out where each part of a nine-zone picture lands. layout_zones cuts a destination
 * rectangle into corner, edge and centre pieces, each paired with its source rectangle and a
 * drawing kind. map_to_source runs the same zone rules backwards for one coordinate on one axis.
 */
#include "skin/picture_zones.h"

namespace cadenzo {

namespace {

// Border sizes that no longer fit the destination give up their excess, half each.
void shrink(int& first, int& second, int available) {
  // Example: borders of 10 and 7 in 12 pixels give an excess of 5, so 2 comes off the first and 3
  // off the second, leaving 8 and 4. When one side drops below zero, its deficit moves to the
  // other: 1 and 9 in 4 become -2 and 6, then 0 and 4.
  const int excess = first + second - available;
  if (excess <= 0) return;
  first -= excess / 2;
  second -= (excess + 1) / 2;
  if (first < 0) {
    second += first;
    first = 0;
  }
  if (second < 0) {
    first += second;
    second = 0;
  }
}

platform::Rect rect(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

}  // namespace

std::vector<ZonePiece> layout_zones(const PictureCorners& c, bool stretch, int scale, const platform::Rect& d) {
  std::vector<ZonePiece> pieces;
  const int W = d.width(), H = d.height();
  if (W <= 0 || H <= 0) return pieces;
  const int x0 = c.origin.x, y0 = c.origin.y, x1 = c.border_min.x, y1 = c.border_min.y;
  const int x2 = c.border_max.x, y2 = c.border_max.y, x3 = c.end.x, y3 = c.end.y;
  int lw = x1 - x0, rw = x3 - x2, th = y1 - y0, bh = y3 - y2;
  // Borders are shrunk first so that corners never overlap. The corners keep their outer edges and
  // lose their inner part.
  shrink(lw, rw, W);
  shrink(th, bh, H);
  const int L = d.left, T = d.top, R = d.right, B = d.bottom;
  auto add = [&](ZonePiece::Kind kind, platform::Rect to, platform::Rect from) {
    if (to.width() > 0 && to.height() > 0 && from.width() > 0 && from.height() > 0) pieces.push_back({kind, to, from});
  };
  using Kind = ZonePiece::Kind;
  add(Kind::copy, rect(L, T, lw, th), rect(x0, y0, lw, th));
  add(Kind::copy, rect(R - rw, T, rw, th), rect(x3 - rw, y0, rw, th));
  add(Kind::copy, rect(L, B - bh, lw, bh), rect(x0, y3 - bh, lw, bh));
  add(Kind::copy, rect(R - rw, B - bh, rw, bh), rect(x3 - rw, y3 - bh, rw, bh));

  // The middle sizes are what the shrunk borders leave in the destination; sw and sh are the
  // unshrunk source middle.
  const int mw = W - lw - rw, mh = H - th - bh;
  const int sw = x2 - x1, sh = y2 - y1;
  const Kind zone = stretch ? Kind::stretch : Kind::tile;
  // An edge whose source is exactly scale x scale pixels is drawn as plain lines.
  auto edge = [&](platform::Rect to, platform::Rect from, Kind thin) {
    add(from.width() == scale && from.height() == scale ? thin : zone, to, from);
  };
  edge(rect(L, T + th, lw, mh), rect(x0, y0 + th, lw, sh), Kind::vertical_lines);
  edge(rect(R - rw, T + th, rw, mh), rect(x3 - rw, y0 + th, rw, sh), Kind::vertical_lines);
  edge(rect(L + lw, T, mw, th), rect(x0 + lw, y0, sw, th), Kind::horizontal_lines);
  edge(rect(L + lw, B - bh, mw, bh), rect(x0 + lw, y3 - bh, sw, bh), Kind::horizontal_lines);
  const platform::Rect centre_from = rect(x1, y1, sw, sh);
  // A centre whose source is exactly scale by scale pixels is drawn as a single fill in its
  // top-left colour.
  add(sw == scale && sh == scale ? Kind::fill : zone, rect(L + lw, T + th, mw, mh), centre_from);
  return pieces;
}

int map_to_source(int d, int d0, int d1, const int z[4], bool stretch) {
  if (d < d0 || d >= d1) return -1;
  const int o = d - d0;
  const int span = d1 - d0;
  // Example with zones 0, 4, 12, 16 over a destination 40 wide: o 2 maps to 2, and o 38 maps to 16
  // - 2 = 14.
  if (o <= z[1] - z[0]) return z[0] + o;
  if (o >= span - (z[3] - z[2])) return z[3] - (d1 - d);
  if (stretch) {
    const int middle = span - (z[3] - z[2]) - (z[1] - z[0]);
    if (middle <= 0) return z[1];
    // Stretched, o 20 maps to 4 + 16 * 8 / 32 = 8. Tiled, it maps to 4 + 16 % 8 = 4.
    return z[1] + (o - (z[1] - z[0])) * (z[2] - z[1]) / middle;
  }
  // A zero-width middle has nothing to tile, so 0 is returned.
  if (z[2] == z[1]) return 0;
  return z[1] + (o - (z[1] - z[0])) % (z[2] - z[1]);
}

}  // namespace cadenzo
