#pragma once
// The desktop keyboard as the handheld's virtual keys: arrows, Enter, Esc, Tab,
// Backspace, Delete, Insert, Home, End, Page Up/Down, Space, letters, digits, the
// modifiers, the menu key, and F1..F12 (the shell keeps F1, F2 and F9 for itself;
// F3 and F4 are the phone's talk and end keys). Other keys give 0.
#include <SDL.h>

#include <cstdint>

namespace cadenzo::platform {

std::uint32_t virtual_key_from_sdl(SDL_Scancode scancode);

}  // namespace cadenzo::platform
