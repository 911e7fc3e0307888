/*
 * Reads a control's alignment names and text insets from its untranslated skin properties.
 */
#include "controls/text_alignment.h"

namespace cadenzo {

HorizontalAlignment read_horizontal_alignment(const Control& control, WStringView property,
                                              HorizontalAlignment fallback) {
  // The empty default matches no name, so a missing property gives the fallback, as does text in
  // another case.
  const WString text = control.get_untranslated_string(property, u"");
  if (text == u"LEFT") return HorizontalAlignment::left;
  if (text == u"CENTER") return HorizontalAlignment::centre;
  if (text == u"RIGHT") return HorizontalAlignment::right;
  return fallback;
}

VerticalAlignment read_vertical_alignment(const Control& control, WStringView property, VerticalAlignment fallback) {
  const WString text = control.get_untranslated_string(property, u"");
  if (text == u"TOP") return VerticalAlignment::top;
  if (text == u"VCENTER") return VerticalAlignment::centre;
  if (text == u"BOTTOM") return VerticalAlignment::bottom;
  return fallback;
}

TextInsets read_text_insets(const Control& control) {
  TextInsets insets;
  insets.min = control.get_point(u"BorderMin", {0, 0});
  // BorderMax defaults to whatever BorderMin read, so BorderMin alone sets all four insets.
  insets.max = control.get_point(u"BorderMax", insets.min);
  return insets;
}

}  // namespace cadenzo
