/*
 * Reads a button's per-state looks from skin properties and picks the one to draw.
 * read_button_looks reads Normal first and lets the other states fall back to looks already read.
 * select_look applies a fixed priority to the four state flags.
 */
#include "controls/button_look.h"

namespace cadenzo {

ButtonLook read_button_look(const Control& control, WStringView name, const ButtonLook& fallback) {
  // Picture, font and colour fall back independently, so a state may override only its colour and
  // keep the fallback's picture and font.
  return {control.get_picture(name, fallback.picture), control.get_font(name, fallback.font),
          control.get_color(name, fallback.color)};
}

ButtonLooks read_button_looks(const Control& control, WStringView prefix) {
  const WString p(prefix);
  ButtonLooks looks;
  looks.normal = read_button_look(control, p + u"Normal", ButtonLook{});
  // Normal must be read first and NormalFocus before HighlightedFocus, since later looks use
  // earlier ones as fallbacks.
  looks.normal_focus = read_button_look(control, p + u"NormalFocus", looks.normal);
  looks.pressed = read_button_look(control, p + u"Pressed", looks.normal);
  looks.highlighted = read_button_look(control, p + u"Highlighted", looks.normal);
  looks.highlighted_focus = read_button_look(control, p + u"HighlightedFocus", looks.normal_focus);
  looks.disabled = read_button_look(control, p + u"Disabled", looks.normal);
  return looks;
}

const ButtonLook& select_look(const ButtonLooks& looks, ButtonState state) {
  if (state.disabled) return looks.disabled;
  if (state.pressed) return looks.pressed;
  // Pressed and hovered together gives pressed; disabled wins over every other flag.
  if (state.hovered) return state.focused ? looks.highlighted_focus : looks.highlighted;
  if (state.focused) return looks.normal_focus;
  return looks.normal;
}

}  // namespace cadenzo
