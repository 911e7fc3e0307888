#pragma once
// The desktop's settings as X11 desktops publish them to every toolkit (the XSETTINGS
// property of the window that owns the screen's settings selection): GNOME, KDE, Xfce
// and the like keep their double-click time there, on X11 and under XWayland alike.
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace cadenzo::platform {

// The integer setting called `name` in the property's bytes; nothing when the bytes
// hold no such integer or are cut short.
std::optional<std::int32_t> xsettings_integer(std::span<const std::uint8_t> property, std::string_view name);

// "Net/DoubleClickTime" from the X display in $DISPLAY; nothing without a display, a
// settings manager or the setting. libX11 is opened for the asking only, as SDL is.
std::optional<std::chrono::milliseconds> desktop_double_click_time();

}  // namespace cadenzo::platform
