/*
 * Creates and shares FreeType faces for font descriptions. create() first looks in a cache of weak
 * pointers keyed by every field of the description. Otherwise it resolves a file through
 * resolve_font, opens it, sets up synthetic bold or slant, and sizes it in pixels. Each GlyphFont
 * renders glyphs on demand into coverage bitmaps and keeps them: code points below 256 in a fixed
 * array, the rest in a map.
 */
#include "platform/gfx/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/gfx/font_resolver.h"

namespace cadenzo::platform {

namespace {

constexpr int default_pixel_height = 16;

FT_Library library() {
  // One library for the process, made on first use on the UI thread.
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    // Null when FreeType cannot start; create() then returns null on every call.
    return FT_Init_FreeType(&l) == 0 ? l : nullptr;
  }();
  return lib;
}

using CacheKey = std::tuple<std::u16string, int, int, bool, bool>;
// Entries hold weak pointers, so a font is freed when its last user lets go; a stale entry is
// replaced the next time that description is created.
std::map<CacheKey, std::weak_ptr<GlyphFont>>& font_cache() {
  static std::map<CacheKey, std::weak_ptr<GlyphFont>> cache;
  return cache;
}

// Rounds a 26.6 fixed-point value up to whole pixels: 961 gives (961 + 63) >> 6 = 16.
int ceil_26_6(FT_Pos v) { return static_cast<int>((v + 63) >> 6); }

}  // namespace

struct GlyphFont::Face {
  FT_Face face = nullptr;
  bool embolden = false;
  bool slant = false;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

std::shared_ptr<GlyphFont> GlyphFont::create(const FontSpec& spec) {
  auto& cache = font_cache();
  const CacheKey key{spec.face, spec.height, spec.weight, spec.italic, spec.underline};
  if (auto it = cache.find(key); it != cache.end()) {
    if (auto existing = it->second.lock()) return existing;
  }
  FT_Library lib = library();
  if (!lib) return nullptr;
  const bool bold = spec.weight >= 600;
  const auto resolved = resolve_font(spec.face, bold, spec.italic);
  if (!resolved) return nullptr;
  auto face = std::make_unique<Face>();
  if (FT_New_Face(lib, resolved->file.c_str(), resolved->index, &face->face) != 0) return nullptr;
  // Styles the file lacks are made up: emboldened outlines and a slanted pen.
  face->embolden = bold && !resolved->bold;
  face->slant = spec.italic && !resolved->italic;
  if (face->slant) {
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
    FT_Set_Transform(face->face, &shear, nullptr);
  }
  int em = default_pixel_height;
  if (spec.height < 0) {
    em = -spec.height;
  } else if (spec.height > 0) {
    const FT_Face f = face->face;
    // Example: height 20 in a face with 2048 units per em, ascender 1854 and descender -434 gives
    // a cell of 2288 units, so the em is round(20 * 2048 / 2288) = 18 pixels.
    const int cell_units = f->ascender - f->descender;
    em = cell_units > 0
             ? std::max(1,
                        static_cast<int>(std::lround(static_cast<double>(spec.height) * f->units_per_EM / cell_units)))
             : spec.height;
  }
  em = std::clamp(em, 1, 2048);
  if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(em)) != 0) return nullptr;
  // The constructor is private, so make_shared cannot reach it.
  std::shared_ptr<GlyphFont> font(new GlyphFont(spec, std::move(face), resolved->file));
  // The font is cached only after the face has been sized, so a failed load leaves no entry.
  cache[key] = font;
  return font;
}

GlyphFont::GlyphFont(const FontSpec& spec, std::unique_ptr<Face> face, std::string file)
    : spec_(spec), face_(std::move(face)), file_(std::move(file)) {
  const FT_Face f = face_->face;
  const auto& metrics = f->size->metrics;
  ascent_ = ceil_26_6(metrics.ascender);
  descent_ = ceil_26_6(-metrics.descender);
  if (FT_IS_SCALABLE(f)) {
    // FreeType's underline position is negative below the baseline and given in font units;
    // scaling by y_scale and dividing by 64 gives pixels, at least 1.
    underline_offset_ =
        std::max(1, static_cast<int>(std::lround(-FT_MulFix(f->underline_position, metrics.y_scale) / 64.0)));
    underline_thickness_ =
        std::max(1, static_cast<int>(std::lround(FT_MulFix(f->underline_thickness, metrics.y_scale) / 64.0)));
  }
  // Keeps the underline within the descent: descent 4, thickness 1 and offset 5 give an offset of
  // 3.
  underline_offset_ = std::min(underline_offset_, std::max(1, descent_ - underline_thickness_));
}

GlyphFont::~GlyphFont() = default;

const Glyph& GlyphFont::glyph(char32_t code_point) const {
  // A cached glyph below 256 returns at once; an empty slot falls through to rendering.
  if (code_point < latin_.size() && latin_[code_point]) return *latin_[code_point];
  if (code_point >= latin_.size()) {
    if (auto it = others_.find(code_point); it != others_.end()) return it->second;
  }
  Glyph glyph;
  const FT_Face f = face_->face;
  const FT_UInt index = FT_Get_Char_Index(f, code_point);
  if (FT_Load_Glyph(f, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
    if (face_->embolden && f->glyph->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Embolden(f->glyph);
    if (FT_Render_Glyph(f->glyph, FT_RENDER_MODE_NORMAL) == 0) {
      const FT_Bitmap& b = f->glyph->bitmap;
      glyph.width = static_cast<int>(b.width);
      glyph.rows = static_cast<int>(b.rows);
      glyph.left = f->glyph->bitmap_left;
      glyph.top = f->glyph->bitmap_top;
      glyph.coverage.resize(static_cast<std::size_t>(glyph.width) * glyph.rows);
      for (int y = 0; y < glyph.rows; ++y) {
        // Pitch can exceed the width, so rows are copied one at a time into a tightly packed
        // buffer.
        const unsigned char* src = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
        std::copy_n(src, glyph.width, glyph.coverage.data() + static_cast<std::size_t>(y) * glyph.width);
      }
    }
    // The advance is rounded to the nearest pixel.
    glyph.advance = static_cast<int>((f->glyph->advance.x + 32) >> 6);
  }
  // A glyph that fails to load or render is cached too, empty, so it is not tried again.
  if (code_point < latin_.size()) {
    latin_[code_point] = std::make_unique<Glyph>(std::move(glyph));
    return *latin_[code_point];
  }
  // References to unordered_map elements stay valid as the map grows, so a returned glyph stays
  // usable while the font lives.
  return others_.emplace(code_point, std::move(glyph)).first->second;
}

std::size_t GlyphFont::cached_glyphs() const {
  return others_.size() + static_cast<std::size_t>(
                              std::count_if(latin_.begin(), latin_.end(), [](const auto& g) { return g != nullptr; }));
}

Size GlyphFont::measure(std::u16string_view text) const {
  int width = 0;
  for_each_code_point(text, [&](char32_t c) { width += glyph(c).advance; });
  return {width, line_height()};
}

}  // namespace cadenzo::platform
