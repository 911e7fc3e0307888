#include "app/shell_style.h"

#include "platform/shell/device_shell.h"
#include "skin/properties.h"

namespace cadenzo {

namespace {

constexpr WStringView style_form = u"ShellStyle";

// A colour the skin gives, or nothing: a property it leaves out answers with whichever
// fallback is asked, so two different ones tell.
std::optional<platform::Color> color_of(Properties& skin, WStringView control, WStringView property) {
  if (!skin.has_control(style_form, control)) return std::nullopt;
  constexpr ColorValue one = make_color_value(1, 2, 3, 0), other = make_color_value(4, 5, 6, 0);
  const ColorValue value = skin.get_color(style_form, control, property, one);
  if (value == one && skin.get_color(style_form, control, property, other) == other) return std::nullopt;
  return to_screen_color(value);
}

}  // namespace

platform::ShellSkinStyle read_shell_style(Properties& skin) {
  platform::ShellSkinStyle style;
  style.box_background = color_of(skin, u"MessageBox", u"BackColor");
  style.box_text = color_of(skin, u"MessageBox", u"TextColor");
  style.box_border = color_of(skin, u"MessageBox", u"BorderColor");
  style.menu_background = color_of(skin, u"Menu", u"BackColor");
  style.menu_text = color_of(skin, u"Menu", u"TextColor");
  style.menu_border = color_of(skin, u"Menu", u"BorderColor");
  style.menu_highlight = color_of(skin, u"Menu", u"HighlightColor");
  style.menu_highlight_text = color_of(skin, u"Menu", u"HighlightTextColor");
  style.button_face = color_of(skin, u"Button", u"FaceColor");
  style.button_text = color_of(skin, u"Button", u"TextColor");
  style.button_pressed = color_of(skin, u"Button", u"PressedColor");
  style.button_pressed_text = color_of(skin, u"Button", u"PressedTextColor");
  style.button_focus = color_of(skin, u"Button", u"FocusColor");
  if (skin.has_control(style_form, u"Button")) {
    style.button_radius_at_96 = skin.get_int(style_form, u"Button", u"Radius", 0);
    style.bold_buttons = skin.get_int(style_form, u"Button", u"Bold", 0) != 0;
  }
  return style;
}

void apply_shell_style(Properties& skin) {
  if (auto* shell = platform::DeviceShell::current()) shell->set_skin_style(read_shell_style(skin));
}

}  // namespace cadenzo
