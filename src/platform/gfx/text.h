#pragma once
// Single-line text: measuring, placing in a box and drawing with a colour over a
// transparent background. UI thread only.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/drawing_context.h"
#include "platform/gfx/font.h"

namespace cadenzo::platform {

enum class HorizontalAlign { left = 0, centre = 1, right = 2 };
enum class VerticalAlign { top = 0, centre = 1, bottom = 2 };

struct TextPlacement {
  HorizontalAlign horizontal = HorizontalAlign::left;
  VerticalAlign vertical = VerticalAlign::top;
};

// Width and height the text needs; (0, 0) without a font.
Size measure_text(const GlyphFont* font, std::u16string_view text);
// The longest start of `text` that, followed by "…", is narrower than `width`; the
// whole text when it fits. A pair of surrogates is never split.
std::u16string fit_with_ellipsis(const GlyphFont* font, std::u16string_view text, int width);
// The width of every start of `text`, in one pass: entry i is measure_text of its first
// i code units (a pair's first half alone counts as U+FFFD, as it would be drawn).
std::vector<int> prefix_widths(const GlyphFont* font, std::u16string_view text);

// Where the line's top-left corner goes in `box` (a layout query; draws nothing).
// Centring halves the spare room toward the top-left.
Point place_text(const GlyphFont& font, std::u16string_view text, const Rect& box, TextPlacement placement);

// Draws the text in `box`, clipped to it and to the context's clip. Draws nothing
// without a font.
void draw_text(DrawingContext& dc, const GlyphFont* font, std::u16string_view text, const Rect& box, Color color,
               TextPlacement placement = {});

// Draws from `top_left` without a box (clipped to the context only).
void draw_text_at(DrawingContext& dc, const GlyphFont& font, std::u16string_view text, Point top_left, Color color);

}  // namespace cadenzo::platform
