#include "platform/shell/shell_theme.h"

#include <algorithm>

namespace cadenzo::platform {

int shell_bar_height(const DeviceProfile& profile) {
  if (profile.kind == DeviceKind::smartphone) {
    // By the screen's shorter side: turning the screen keeps the bars as they were.
    switch (std::min(profile.screen_width, profile.screen_height)) {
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
  return std::max(1, (pixels_at_96 * profile.dpi + 48) / 96);
}

ShellTheme make_shell_theme(const DeviceProfile& profile, const ShellSkinStyle& style) {
  ShellTheme theme;
  theme.bar_height = shell_bar_height(profile);
  theme.padding = scale_for_dpi(4, profile);
  // About nine points, whatever the dpi.
  const int pixels = std::max(9, (9 * profile.dpi + 36) / 72);
  theme.font = Font::create({u"Tahoma", -pixels, 400, false, false});
  theme.bold_font = Font::create({u"Tahoma", -pixels, 700, false, false});
  theme.small_font = Font::create({u"Tahoma", -std::max(8, pixels * 4 / 5), 400, false, false});
  const auto take = [](Color& field, const std::optional<Color>& given) {
    if (given) field = *given;
  };
  take(theme.box_background, style.box_background);
  take(theme.box_text, style.box_text);
  take(theme.box_border, style.box_border);
  take(theme.menu_background, style.menu_background);
  take(theme.menu_text, style.menu_text);
  take(theme.menu_highlight, style.menu_highlight);
  take(theme.menu_highlight_text, style.menu_highlight_text);
  take(theme.menu_border, style.menu_border);
  take(theme.button_face, style.button_face);
  take(theme.button_text, style.button_text);
  take(theme.button_pressed, style.button_pressed);
  take(theme.button_pressed_text, style.button_pressed_text);
  take(theme.button_focus, style.button_focus);
  theme.button_radius = scale_for_dpi(style.button_radius_at_96, profile);
  theme.bold_buttons = style.bold_buttons;
  return theme;
}

}  // namespace cadenzo::platform
