#pragma once
// The skin's look for the shell's own message boxes and popup menus, read from the
// skin's "ShellStyle" form: its controls MessageBox, Menu and Button carry the colours
// (BackColor, TextColor, BorderColor; HighlightColor, HighlightTextColor; FaceColor,
// PressedColor, PressedTextColor, FocusColor), Button its corner Radius (pixels at 96
// dpi) and Bold. A skin without the form leaves the device's look.
#include "platform/shell/shell_theme.h"

namespace cadenzo {

class Properties;

platform::ShellSkinStyle read_shell_style(Properties& skin);
// Reads the style and hands it to the device shell, where there is one.
void apply_shell_style(Properties& skin);

}  // namespace cadenzo
