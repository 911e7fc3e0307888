#pragma once
// ControlLabel: a translated text over a background picture, on one line or wrapped,
// with alignment, insets, an ellipsis and an automatic size. It never takes the focus
// and lets the pointer through to whatever lies behind it. UI thread only.
#include <vector>

#include "controls/text_alignment.h"
#include "skin/control.h"

namespace cadenzo {

class ControlLabel : public Control {
 public:
  ControlLabel(ControlContainer& owner, WStringView name, ControlMode mode = ControlMode::form_control);

  bool hit_test(platform::Point) const override { return false; }
  void paint(Surface& surface, const platform::Rect& clip) override;
  // Breaks the text again for the new width.
  void set_rect(platform::Point position, platform::Size size) override;
  // The larger, per axis, of the design size and the automatic size.
  platform::Size preferred_size() const override;
  void load_properties() override;
  WString shown_text() const override { return text_; }

  virtual void set_text(WStringView text);

  const WString& text() const { return text_; }
  const std::vector<WString>& lines() const { return lines_; }
  const Font& font() const { return font_; }
  platform::Size automatic_size() const { return automatic_size_; }

 private:
  void read_label_properties();
  void break_lines();

  TextInsets insets_;
  HorizontalAlignment horizontal_ = HorizontalAlignment::centre;
  VerticalAlignment vertical_ = VerticalAlignment::centre;
  Picture background_;
  Font font_;
  ColorValue color_ = make_color_value(0, 0, 0, 255);
  ColorValue disabled_color_ = make_color_value(0, 0, 0, 255);
  WString text_;
  bool wrap_ = false;
  bool auto_size_ = false;
  bool ellipsis_ = false;
  std::vector<WString> lines_;
  platform::Size automatic_size_;
};

// Breaks `text` into lines no wider than `width` as a wrapped label does: a line feed
// ends a line; a line that grows too wide ends at its last break opportunity (after a
// character below 33 or a zero-width space), or before the character when it had
// none, except that a word holding zero-width spaces (a path) moves to the next line
// whole when it fits there; break characters at the start of a line are skipped. A
// layout query.
std::vector<WString> break_text(const Font& font, WStringView text, int width);

}  // namespace cadenzo
