#pragma once
// How a nine-zone picture maps onto a destination rectangle: which source area goes
// where, and which zones are drawn as single-colour lines. A layout query only; the
// picture draws the pieces.
#include <vector>

#include "platform/window/types.h"

namespace cadenzo {

struct PictureCorners {
  platform::Point origin, border_min, border_max, end;
};

struct ZonePiece {
  enum class Kind {
    copy,              // a corner: copied unscaled
    stretch,           // an edge or the centre, stretched
    tile,              // an edge or the centre, tiled
    vertical_lines,    // a thin left or right edge: one line per source column
    horizontal_lines,  // a thin top or bottom edge: one line per source row
    fill,              // a thin centre: one colour
  };
  Kind kind;
  platform::Rect destination;
  platform::Rect source;
};

// The pieces in drawing order: four corners, then left, right, top and bottom edges
// and the centre. Pieces without area are left out. `scale` is the bitmap's scale,
// which decides when an edge is thin enough to be drawn as lines.
std::vector<ZonePiece> layout_zones(const PictureCorners& c, bool stretch, int scale,
                                    const platform::Rect& destination);

// The source coordinate of destination coordinate `d` along one axis, or -1 outside.
// `zones` are the four source positions (origin, border-min, border-max, end).
int map_to_source(int d, int d0, int d1, const int zones[4], bool stretch);

}  // namespace cadenzo
