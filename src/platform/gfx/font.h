#pragma once
// Glyph fonts: a face name resolved through fontconfig, rendered by FreeType with
// anti-aliasing; each glyph font keeps the glyphs it has rendered. Glyph fonts with
// the same description are shared. UI thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gfx/bitmap.h"
#include "platform/system/utf.h"

namespace cadenzo::platform {

struct FontSpec {
  std::u16string face = u"Tahoma";
  // Negative: the character height (em size) in pixels. Positive: the cell height
  // (ascent plus descent) in pixels. Zero: a default of 16 pixels.
  int height = 0;
  int weight = 400;  // 700 and above is bold
  bool italic = false;
  bool underline = false;
  bool operator==(const FontSpec&) const = default;
};

// One rendered glyph: coverage 0..255 per pixel, placed relative to the pen position
// on the baseline.
struct Glyph {
  int width = 0, rows = 0;
  int left = 0, top = 0;  // offset of the first column, rows above the baseline
  int advance = 0;        // pixels to the next pen position
  std::vector<std::uint8_t> coverage;
};

class GlyphFont {
 public:
  // A shared font for the description; null when no font file can be loaded.
  static std::shared_ptr<GlyphFont> create(const FontSpec& spec);
  ~GlyphFont();
  GlyphFont(const GlyphFont&) = delete;
  GlyphFont& operator=(const GlyphFont&) = delete;

  const FontSpec& spec() const { return spec_; }
  const std::string& file() const { return file_; }
  int ascent() const { return ascent_; }
  int descent() const { return descent_; }
  int line_height() const { return ascent_ + descent_; }
  int underline_offset() const { return underline_offset_; }  // below the baseline
  int underline_thickness() const { return underline_thickness_; }

  // Width and height of one line of text; an empty text is 0 wide.
  Size measure(std::u16string_view text) const;
  // The glyph of a code point, rendered on first use and kept.
  const Glyph& glyph(char32_t code_point) const;

  // Glyphs rendered so far (for tests of the cache).
  std::size_t cached_glyphs() const;

 private:
  struct Face;
  GlyphFont(const FontSpec& spec, std::unique_ptr<Face> face, std::string file);

  FontSpec spec_;
  std::unique_ptr<Face> face_;
  std::string file_;
  int ascent_ = 0, descent_ = 0;
  int underline_offset_ = 1, underline_thickness_ = 1;
  mutable std::array<std::unique_ptr<Glyph>, 256> latin_;  // the common case, no hashing
  mutable std::unordered_map<char32_t, Glyph> others_;
};

using GlyphFontPtr = std::shared_ptr<GlyphFont>;

// Walks UTF-16 text as code points; unpaired surrogates become U+FFFD.
template <typename Visit>
void for_each_code_point(std::u16string_view text, Visit&& visit) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (is_high_surrogate(text[i]) && i + 1 < text.size() && is_low_surrogate(text[i + 1])) {
      c = from_surrogate_pair(text[i], text[i + 1]);
      ++i;
    } else if (is_surrogate(text[i])) {
      c = 0xFFFD;
    }
    visit(c);
  }
}

}  // namespace cadenzo::platform
