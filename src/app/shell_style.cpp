/*
 * Builds the device shell's look from the skin's "ShellStyle" form. A table pairs each control and
 * property with a pointer to the ShellSkinStyle member it fills, and color_of leaves that member
 * empty when the skin does not give the colour. Button radius and bold are read only when the form
 * has a Button control. apply_shell_style hands the result to the current device shell and does
 * nothing when there is none.
 */
#include "app/shell_style.h"

#include "platform/shell/device_shell.h"
#include "skin/properties.h"

namespace cadenzo {

namespace {

constexpr WStringView style_form = u"ShellStyle";

// A colour the skin gives, or nothing: a property it leaves out answers with whichever
// fallback is asked, so two different ones tell.
std::optional<platform::Color> color_of(Properties& skin, WStringView control, WStringView property) {
  // Without the control, every colour of that control stays unset, so the shell keeps its own.
  if (!skin.has_control(style_form, control)) return std::nullopt;
  constexpr ColorValue one = make_color_value(1, 2, 3, 0), other = make_color_value(4, 5, 6, 0);
  const ColorValue value = skin.get_color(style_form, control, property, one);
  // The second call runs only when the first returned `one`. A skin that sets exactly `one`
  // answers `one` again instead of `other`, so its colour is kept; only a property that echoes
  // both fallbacks counts as absent.
  if (value == one && skin.get_color(style_form, control, property, other) == other) return std::nullopt;
  return to_screen_color(value);
}

}  // namespace

platform::ShellSkinStyle read_shell_style(Properties& skin) {
  platform::ShellSkinStyle style;
  struct Source {
    WStringView control, property;
    // A member pointer, so one loop fills all thirteen entries from the table.
    std::optional<platform::Color> platform::ShellSkinStyle::*field;
  };
  using Style = platform::ShellSkinStyle;
  const Source sources[] = {
      {u"MessageBox", u"BackColor", &Style::box_background},
      {u"MessageBox", u"TextColor", &Style::box_text},
      {u"MessageBox", u"BorderColor", &Style::box_border},
      {u"Menu", u"BackColor", &Style::menu_background},
      {u"Menu", u"TextColor", &Style::menu_text},
      {u"Menu", u"BorderColor", &Style::menu_border},
      {u"Menu", u"HighlightColor", &Style::menu_highlight},
      {u"Menu", u"HighlightTextColor", &Style::menu_highlight_text},
      {u"Button", u"FaceColor", &Style::button_face},
      {u"Button", u"TextColor", &Style::button_text},
      {u"Button", u"PressedColor", &Style::button_pressed},
      {u"Button", u"PressedTextColor", &Style::button_pressed_text},
      {u"Button", u"FocusColor", &Style::button_focus},
  };
  for (const Source& source : sources) style.*source.field = color_of(skin, source.control, source.property);
  // Without a Button control, Radius and Bold keep the style's defaults; with it, a missing value
  // reads as 0, and Bold is true for any non-zero value.
  if (skin.has_control(style_form, u"Button")) {
    style.button_radius_at_96 = skin.get_int(style_form, u"Button", u"Radius", 0);
    style.bold_buttons = skin.get_int(style_form, u"Button", u"Bold", 0) != 0;
  }
  return style;
}

void apply_shell_style(Properties& skin) {
  // When DeviceShell::current() is null, the skin is not read at all.
  if (auto* shell = platform::DeviceShell::current()) shell->set_skin_style(read_shell_style(skin));
}

}  // namespace cadenzo
