#pragma once
// What a button looks like in one state (a picture, a font and a text colour, all read
// under one property name), and the six states' looks.
#include "skin/control.h"

namespace cadenzo {

struct ButtonLook {
  Picture picture;
  Font font;  // none: no text is drawn
  ColorValue color = make_color_value(0, 0, 0, 255);
};

struct ButtonLooks {
  ButtonLook normal;
  ButtonLook normal_focus;
  ButtonLook pressed;
  ButtonLook highlighted;
  ButtonLook highlighted_focus;
  ButtonLook disabled;
};

// One look: `name` read as a picture, a font and a colour, each defaulting to `fallback`.
ButtonLook read_button_look(const Control& control, WStringView name, const ButtonLook& fallback);
// The six looks under `prefix` ("Normal", "NormalFocus", ...); each omitted one falls
// back as buttons do: NormalFocus, Pressed, Highlighted and Disabled to Normal,
// HighlightedFocus to NormalFocus.
ButtonLooks read_button_looks(const Control& control, WStringView prefix);

struct ButtonState {
  bool disabled = false;
  bool pressed = false;
  bool hovered = false;
  bool focused = false;
};
// disabled, else pressed, else hovered (with focus or not), else focused, else normal.
const ButtonLook& select_look(const ButtonLooks& looks, ButtonState state);

}  // namespace cadenzo
