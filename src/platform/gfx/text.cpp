/*
 * Measures, fits and draws single lines of text with a GlyphFont. The public functions take
 * coordinates relative to the context; draw_text and draw_text_at hand render a clip already in
 * device pixels. render walks the code points, blends each glyph's coverage into the target
 * bitmap, and afterwards draws the underline beneath the pen's travel. fit_with_ellipsis relies on
 * prefix_widths, which measures every prefix in one pass so the cut point is found without
 * measuring again.
 */
#include "platform/gfx/text.h"

#include <algorithm>

#include "platform/system/utf.h"

namespace cadenzo::platform {

namespace {

void render(DrawingContext& dc, const GlyphFont& font, std::u16string_view text, Point top_left, Color color,
            const Rect& device_clip) {
  Bitmap* target = dc.target();
  // No target bitmap, or a clip with no pixels, ends the call before any glyph is looked up.
  if (!target || device_clip.empty()) return;
  const Point origin = dc.origin();
  int pen_x = top_left.x + origin.x;
  // Glyphs sit on a baseline one ascent below the line's top.
  const int baseline = top_left.y + origin.y + font.ascent();
  const int start_x = pen_x;
  for_each_code_point(text, [&](char32_t c) {
    const Glyph& g = font.glyph(c);
    // g.left is the bearing from the pen and g.top the height above the baseline: top 7 on a
    // baseline at y 20 puts the glyph's first row at 13.
    const int gx = pen_x + g.left, gy = baseline - g.top;
    const Rect area = intersect(Rect{gx, gy, gx + g.width, gy + g.rows}, device_clip);
    for (int y = area.top; y < area.bottom; ++y) {
      // Coverage rows start at the glyph's own top-left, so the offset skips the rows and columns
      // the clip cut away.
      const std::uint8_t* cov = g.coverage.data() + static_cast<std::size_t>(y - gy) * g.width + (area.left - gx);
      Color* dst = target->row(y) + area.left;
      for (int x = 0; x < area.width(); ++x) {
        // Zero coverage leaves the pixel as it is; other values mix the colour in by their amount.
        if (cov[x]) dst[x] = blend(dst[x], color, cov[x]);
      }
    }
    pen_x += g.advance;
  });
  // The underline spans exactly from the starting pen position to the final one, and is skipped
  // when the text advanced nothing.
  if (font.spec().underline && pen_x > start_x) {
    const int top = baseline + font.underline_offset();
    const Rect line = intersect(Rect{start_x, top, pen_x, top + font.underline_thickness()}, device_clip);
    for (int y = line.top; y < line.bottom; ++y) std::fill_n(target->row(y) + line.left, line.width(), color);
  }
}

}  // namespace

Size measure_text(const GlyphFont* font, std::u16string_view text) { return font ? font->measure(text) : Size{}; }

std::u16string fit_with_ellipsis(const GlyphFont* font, std::u16string_view text, int width) {
  if (measure_text(font, text).width <= width) return std::u16string(text);
  const std::vector<int> widths = prefix_widths(font, text);
  const int ellipsis = measure_text(font, u"\u2026").width;
  std::size_t keep = 0;
  // widths[i] is the width of the first i units; the loop stops at the first prefix that, with the
  // ellipsis, reaches width. With widths 0, 6, 12, an ellipsis of 8 and width 20, i=1 gives 14 and
  // is kept, i=2 gives 20 and stops.
  for (std::size_t i = 1; i < widths.size() && widths[i] + ellipsis < width; ++i) {
    // A prefix ending between the halves of a pair is passed over, so the shorter one before it
    // stays.
    const bool inside_pair = i < text.size() && is_low_surrogate(text[i]) && is_high_surrogate(text[i - 1]);
    if (!inside_pair) keep = i;
  }
  // When not even one unit fits, keep stays 0 and only the ellipsis is returned.
  return std::u16string(text.substr(0, keep)) + u"\u2026";
}

std::vector<int> prefix_widths(const GlyphFont* font, std::u16string_view text) {
  std::vector<int> widths(text.size() + 1, 0);
  if (!font) return widths;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A well-formed pair fills two entries: the prefix ending on its first half counts that half
    // as U+FFFD, and the prefix after both counts the whole code point.
    if (is_high_surrogate(text[i]) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      widths[i + 1] = widths[i] + font->glyph(0xFFFD).advance;
      const char32_t c = from_surrogate_pair(text[i], text[i + 1]);
      widths[i + 2] = widths[i] + font->glyph(c).advance;
      ++i;
    } else {
      // A lone unit, unpaired surrogates included, is measured by the font itself.
      widths[i + 1] = widths[i] + font->measure(text.substr(i, 1)).width;
    }
  }
  return widths;
}

Point place_text(const GlyphFont& font, std::u16string_view text, const Rect& box, TextPlacement placement) {
  const Size size = font.measure(text);
  Point p{box.left, box.top};
  switch (placement.horizontal) {
    case HorizontalAlign::left: break;
    // Integer halving puts an odd leftover pixel on the right; text wider than the box gets a
    // negative offset and starts left of it.
    case HorizontalAlign::centre: p.x = box.left + (box.width() - size.width) / 2; break;
    case HorizontalAlign::right: p.x = box.right - size.width; break;
  }
  switch (placement.vertical) {
    case VerticalAlign::top: break;
    case VerticalAlign::centre: p.y = box.top + (box.height() - size.height) / 2; break;
    case VerticalAlign::bottom: p.y = box.bottom - size.height; break;
  }
  return p;
}

void draw_text(DrawingContext& dc, const GlyphFont* font, std::u16string_view text, const Rect& box, Color color,
               TextPlacement placement) {
  if (!font || text.empty()) return;
  const Point o = dc.origin();
  // The box goes into device coordinates only to be intersected with the device clip; place_text
  // still gets context coordinates because render adds the origin itself.
  const Rect device_box{box.left + o.x, box.top + o.y, box.right + o.x, box.bottom + o.y};
  render(dc, *font, text, place_text(*font, text, box, placement), color, intersect(device_box, dc.device_clip()));
}

void draw_text_at(DrawingContext& dc, const GlyphFont& font, std::u16string_view text, Point top_left, Color color) {
  render(dc, font, text, top_left, color, dc.device_clip());
}

}  // namespace cadenzo::platform
