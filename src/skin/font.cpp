/*
 * Builds and shares the system fonts behind skin fonts. FontRep::acquire asks a single static
 * cache for a rep keyed by scale, height, the three style flags and the face, handing it a factory
 * that uses the private constructor. Each rep removes its key from that cache when it is
 * destroyed. Font wraps a shared rep and forwards measuring, prefix widths and ellipsis fitting to
 * the platform text functions, passing the rep's system font or null. Drawing returns early when
 * the font is empty.
 */
#include "skin/font.h"

#include <tuple>

#include "base/log.h"
#include "platform/system/device_profile.h"
#include "skin/shared_cache.h"

namespace cadenzo {

namespace {

using FontKey = std::tuple<int, int, bool, bool, bool, WString>;  // scale, height, bold, italic, underline, face

// Scale is part of the key, so one description at two scales yields two separate reps.
FontKey key_of(const FontDescription& d, int scale) { return {scale, d.height, d.bold, d.italic, d.underline, d.face}; }

SharedCache<FontKey, FontRep>& font_cache() {
  static SharedCache<FontKey, FontRep> entries;
  return entries;
}

}  // namespace

std::shared_ptr<FontRep> FontRep::acquire(const FontDescription& description, int scale) {
  return font_cache().acquire(key_of(description, scale),
                              [&] { return std::shared_ptr<FontRep>(new FontRep(description, scale)); });
}

std::size_t FontRep::cached_count() { return font_cache().alive_count(); }

FontRep::FontRep(const FontDescription& description, int scale) : description_(description), scale_(scale) {
  // Points at 96 dots per inch, rounded to whole pixels.
  logical_height_ = -((description.height * scale * 96 + 36) / 72);
  get_log() << "dpiy=" << platform::device_profile().dpi << " log_font.lfHeight=" << logical_height_ << "}\n";
  platform::FontSpec spec;
  // At most 31 code units of the face name reach the system.
  spec.face = description.face.substr(0, 31);
  spec.height = logical_height_;
  spec.weight = description.bold ? 700 : 400;
  spec.italic = description.italic;
  spec.underline = description.underline;
  font_ = platform::GlyphFont::create(spec);
  // A failure leaves font_ null, which makes every Font built on this rep empty.
  if (!font_) get_log() << "ERROR: FontRep::FontRep() Failed to create font\n";
}

// The cache entry lives only as long as the rep, so a later acquire with the same key makes a
// fresh one.
FontRep::~FontRep() { font_cache().forget(key_of(description_, scale_)); }

platform::Size Font::measure(WStringView text) const {
  return platform::measure_text(rep_ ? rep_->system_font() : nullptr, text);
}

std::vector<int> Font::prefix_widths(WStringView text) const {
  return platform::prefix_widths(rep_ ? rep_->system_font() : nullptr, text);
}

void Font::draw_text(Surface& surface, ColorValue color, WStringView text, platform::Point position,
                     platform::Size size, HorizontalAlignment horizontal, VerticalAlignment vertical) const {
  if (empty()) return;
  platform::draw_text(
      surface.dc, rep_->system_font(), text, platform::Rect::from(position, size), to_screen_color(color),
      {static_cast<platform::HorizontalAlign>(horizontal), static_cast<platform::VerticalAlign>(vertical)});
}

WString Font::fit_with_ellipsis(WStringView text, int width) const {
  return platform::fit_with_ellipsis(rep_ ? rep_->system_font() : nullptr, text, width);
}

void Font::draw_text_ellipsis(Surface& surface, ColorValue color, WStringView text, platform::Point position,
                              platform::Size size, HorizontalAlignment horizontal, VerticalAlignment vertical) const {
  // The text is cut against the box width alone. Alignment and height affect only where it is
  // drawn.
  draw_text(surface, color, fit_with_ellipsis(text, size.width), position, size, horizontal, vertical);
}

}  // namespace cadenzo
