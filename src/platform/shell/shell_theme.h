#pragma once
// The look of the shell's own parts: bar heights, colours and fonts, chosen from the
// device profile. Layout code reads it; nothing here draws. UI thread only.
#include <optional>

#include "platform/gfx/font.h"
#include "platform/system/device_profile.h"

namespace cadenzo::platform {

// The height of the navigation bar and of the menu bar: by screen width on a
// Smartphone, by dots per inch on a Pocket PC (the same rule forms use for their
// work area).
int shell_bar_height(const DeviceProfile& profile);

struct ShellTheme {
  int bar_height = 26;
  int padding = 4;  // inner spacing, scaled with the dpi
  Color desktop = rgb(58, 110, 165);
  Color nav_background = rgb(0, 40, 120);
  Color nav_text = rgb(255, 255, 255);
  Color bar_background = rgb(214, 211, 206);
  Color bar_text = rgb(0, 0, 0);
  Color bar_disabled_text = rgb(140, 140, 140);
  Color bar_divider = rgb(128, 128, 128);
  Color bar_pressed = rgb(49, 106, 197);
  Color menu_background = rgb(255, 255, 255);
  Color menu_text = rgb(0, 0, 0);
  Color menu_disabled_text = rgb(150, 150, 150);
  Color menu_highlight = rgb(49, 106, 197);
  Color menu_highlight_text = rgb(255, 255, 255);
  Color menu_separator = rgb(160, 160, 160);
  Color border = rgb(0, 0, 0);
  Color button_face = rgb(228, 226, 222);
  Color edit_background = rgb(255, 255, 255);
  Color edit_selection = rgb(49, 106, 197);
  // Message boxes and popup menus; a skin may give its own (ShellSkinStyle).
  Color box_background = rgb(255, 255, 255);
  Color box_text = rgb(0, 0, 0);
  Color box_border = rgb(0, 0, 0);
  Color menu_border = rgb(0, 0, 0);
  Color button_text = rgb(0, 0, 0);
  Color button_pressed = rgb(49, 106, 197);
  Color button_pressed_text = rgb(255, 255, 255);
  Color button_focus = rgb(0, 0, 0);
  int button_radius = 0;  // rounded corners, pixels
  bool bold_buttons = false;
  GlyphFontPtr font;        // bars, menus, message boxes
  GlyphFontPtr bold_font;   // captions
  GlyphFontPtr small_font;  // a soft key's label too wide for its half

  // The height of a line of the shell's text.
  int line_height() const { return font ? font->line_height() : 12; }
};

// What a skin sets of the shell's look, so that the shell's message boxes and popup
// menus stand beside its forms as their own: colours, a button shape, bold labels.
// What it leaves unset keeps the device's look.
struct ShellSkinStyle {
  std::optional<Color> box_background, box_text, box_border;
  std::optional<Color> menu_background, menu_text, menu_highlight, menu_highlight_text, menu_border;
  std::optional<Color> button_face, button_text, button_pressed, button_pressed_text, button_focus;
  int button_radius_at_96 = 0;
  bool bold_buttons = false;
  bool operator==(const ShellSkinStyle&) const = default;
};

ShellTheme make_shell_theme(const DeviceProfile& profile, const ShellSkinStyle& style = {});

// Pixels for a length given at 96 dots per inch.
int scale_for_dpi(int pixels_at_96, const DeviceProfile& profile);

}  // namespace cadenzo::platform
