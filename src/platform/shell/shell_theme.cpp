/*
 * Derives the shell's look from a device profile: bar height from screen size or dpi, spacing and
 * fonts scaled by dpi, then colours and button shape taken from the skin wherever it sets them.
 */
#include "platform/shell/shell_theme.h"

#include <algorithm>
#include <utility>

namespace cadenzo::platform {

int shell_bar_height(const DeviceProfile& profile) {
  if (profile.kind == DeviceKind::smartphone) {
    // By the screen's shorter side: turning the screen keeps the bars as they were.
    switch (std::min(profile.screen_width, profile.screen_height)) {
      // Keyed by the shorter side, so 240x320 and 320x240 both give 27.
      case 176: return 20;
      case 240: return 27;
      case 352: return 40;
      case 480: return 54;
      default: return 27;  // an odd size: the shell still needs some room
    }
  }
  if (profile.dpi >= 192) return 52;
  if (profile.dpi < 128) return 26;
  return 35;
}

int scale_for_dpi(int pixels_at_96, const DeviceProfile& profile) {
  // Rounds to the nearest pixel with halves going up, never below 1: 4 pixels at 131 dpi is 572/96
  // = 5, and 1 pixel at 10 dpi still gives 1.
  return std::max(1, (pixels_at_96 * profile.dpi + 48) / 96);
}

ShellTheme make_shell_theme(const DeviceProfile& profile, const ShellSkinStyle& style) {
  ShellTheme theme;
  theme.bar_height = shell_bar_height(profile);
  theme.padding = scale_for_dpi(4, profile);
  // About nine points, whatever the dpi.
  const int pixels = std::max(9, (9 * profile.dpi + 36) / 72);
  theme.font = GlyphFont::create({u"Tahoma", -pixels, 400, false, false});
  theme.bold_font = GlyphFont::create({u"Tahoma", -pixels, 700, false, false});
  // The small font is four fifths of that, at least 8: 12 becomes 9.
  theme.small_font = GlyphFont::create({u"Tahoma", -std::max(8, pixels * 4 / 5), 400, false, false});
  // Each colour the skin gives replaces the device's.
  using Pair = std::pair<Color ShellTheme::*, std::optional<Color> ShellSkinStyle::*>;
  // Each pair links a theme colour to the skin's optional one through member pointers, so one loop
  // applies them all.
  constexpr Pair colours[] = {
      {&ShellTheme::box_background, &ShellSkinStyle::box_background},
      {&ShellTheme::box_text, &ShellSkinStyle::box_text},
      {&ShellTheme::box_border, &ShellSkinStyle::box_border},
      {&ShellTheme::menu_background, &ShellSkinStyle::menu_background},
      {&ShellTheme::menu_text, &ShellSkinStyle::menu_text},
      {&ShellTheme::menu_highlight, &ShellSkinStyle::menu_highlight},
      {&ShellTheme::menu_highlight_text, &ShellSkinStyle::menu_highlight_text},
      {&ShellTheme::menu_border, &ShellSkinStyle::menu_border},
      {&ShellTheme::button_face, &ShellSkinStyle::button_face},
      {&ShellTheme::button_text, &ShellSkinStyle::button_text},
      {&ShellTheme::button_pressed, &ShellSkinStyle::button_pressed},
      {&ShellTheme::button_pressed_text, &ShellSkinStyle::button_pressed_text},
      {&ShellTheme::button_focus, &ShellSkinStyle::button_focus},
  };
  for (const auto& [field, given] : colours) {
    // Unset skin colours keep the theme's defaults; colours not in this table never come from the
    // skin.
    if (style.*given) theme.*field = *(style.*given);
  }
  // The button radius is given at 96 dpi and scaled like every other length.
  theme.button_radius = scale_for_dpi(style.button_radius_at_96, profile);
  theme.bold_buttons = style.bold_buttons;
  return theme;
}

}  // namespace cadenzo::platform
