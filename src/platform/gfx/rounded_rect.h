#pragma once
// A rectangle with rounded corners, filled in one colour, row by row (no smoothing: the
// screen's own pixels, as a handheld draws them).
#include "platform/gfx/drawing_context.h"

namespace cadenzo::platform {

// `radius` is clamped to half the shorter side; 0 fills the plain rectangle.
void fill_rounded_rect(DrawingContext& dc, const Rect& rect, int radius, Color color);

// The rectangle moved in by `by` pixels on every side (out for a negative `by`).
Rect inset_rect(const Rect& rect, int by);

}  // namespace cadenzo::platform
