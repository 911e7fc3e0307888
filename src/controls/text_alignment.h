#pragma once
// The alignment names of the skin: "LEFT", "CENTER", "RIGHT" across and "TOP",
// "VCENTER", "BOTTOM" down, matched exactly; other texts leave the default.
#include "skin/control.h"

namespace cadenzo {

HorizontalAlignment read_horizontal_alignment(const Control& control, WStringView property,
                                              HorizontalAlignment fallback);
VerticalAlignment read_vertical_alignment(const Control& control, WStringView property, VerticalAlignment fallback);

// The text insets: BorderMin (left, top) and BorderMax (right, bottom; BorderMin by
// default), scaled.
struct TextInsets {
  platform::Point min;
  platform::Point max;
  // The box left for text inside `rect`.
  platform::Rect inside(const platform::Rect& rect) const {
    return {rect.left + min.x, rect.top + min.y, rect.right - max.x, rect.bottom - max.y};
  }
};
TextInsets read_text_insets(const Control& control);

}  // namespace cadenzo
