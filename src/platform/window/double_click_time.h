#pragma once
// How soon a second press at the same place makes a double click. The display backend
// sets it from the desktop's own setting where it can read one; otherwise it is half a
// second, the usual desktop default. The shell reads it to tell double clicks, the
// program to tell what a second click was meant for. Any thread.
#include <chrono>

namespace cadenzo::platform {

inline constexpr std::chrono::milliseconds default_double_click_time{500};
// What a desktop may set is kept within these (a setting outside them is taken as the
// nearest bound): shorter, no hand could double-click; longer, a slow second press
// would hold the screen still for seconds.
inline constexpr std::chrono::milliseconds shortest_double_click_time{100};
inline constexpr std::chrono::milliseconds longest_double_click_time{1000};

std::chrono::milliseconds double_click_time();
void set_double_click_time(std::chrono::milliseconds time);

}  // namespace cadenzo::platform
