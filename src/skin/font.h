#pragma once
// Skin fonts: a description at a scale, shared by every font of the same description
// and scale; measuring and single-line drawing, also cut short with an ellipsis.
#include <memory>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/text.h"
#include "skin/color_value.h"
#include "skin/font_description.h"
#include "skin/hdc_selector.h"

namespace cadenzo {

class FontRep {
 public:
  static std::shared_ptr<FontRep> acquire(const FontDescription& description, int scale);
  static std::size_t cached_count();

  ~FontRep();
  FontRep(const FontRep&) = delete;
  FontRep& operator=(const FontRep&) = delete;

  const FontDescription& description() const { return description_; }
  int scale() const { return scale_; }
  // The height handed to the system: minus the character height in pixels.
  int logical_height() const { return logical_height_; }
  // Null when the system could not make the font.
  const platform::GlyphFont* system_font() const { return font_.get(); }

 private:
  FontRep(const FontDescription& description, int scale);

  FontDescription description_;
  int scale_;
  int logical_height_;
  platform::GlyphFontPtr font_;
};

enum class HorizontalAlignment { left = 0, centre = 1, right = 2 };
enum class VerticalAlignment { top = 0, centre = 1, bottom = 2 };

class Font {
 public:
  Font() = default;  // no font: measures (0, 0) and draws nothing
  explicit Font(std::shared_ptr<FontRep> rep) : rep_(std::move(rep)) {}

  bool empty() const { return !rep_ || !rep_->system_font(); }
  const std::shared_ptr<FontRep>& rep() const { return rep_; }

  platform::Size measure(WStringView text) const;
  // The width of every start of `text` (entry i: its first i code units), in one pass.
  std::vector<int> prefix_widths(WStringView text) const;
  void draw_text(Surface& surface, ColorValue color, WStringView text, platform::Point position, platform::Size size,
                 HorizontalAlignment horizontal, VerticalAlignment vertical) const;
  // As draw_text, but a text wider than the box ends in "…" where it is cut.
  void draw_text_ellipsis(Surface& surface, ColorValue color, WStringView text, platform::Point position,
                          platform::Size size, HorizontalAlignment horizontal, VerticalAlignment vertical) const;
  // The longest start of `text` that, followed by "…", is narrower than `width`; the
  // whole text when it fits. A layout query: draws nothing.
  WString fit_with_ellipsis(WStringView text, int width) const;

 private:
  std::shared_ptr<FontRep> rep_;
};

}  // namespace cadenzo
