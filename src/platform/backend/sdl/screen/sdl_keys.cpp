/*
 * Maps SDL scancodes to the program's virtual key codes. Letters, the digits 1 to 9 and F1 to F12
 * are mapped by offset, and the other keys one by one. Any key that is not mapped gives 0, which
 * the SDL display skips.
 */
#include "platform/backend/sdl/screen/sdl_keys.h"

#include "platform/window/virtual_keys.h"

namespace cadenzo::platform {

std::uint32_t virtual_key_from_sdl(SDL_Scancode scancode) {
  // SDL_SCANCODE_C becomes vk::letter_a + 2; the virtual key codes for letters must be contiguous
  // for this to work.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return vk::letter_a + (scancode - SDL_SCANCODE_A);
  // SDL places 0 after 9 in scancode order, so 1 to 9 are counted from digit_0 + 1, and 0 is
  // handled below. SDL_SCANCODE_3 becomes digit_0 + 3.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return vk::digit_0 + 1 + (scancode - SDL_SCANCODE_1);
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return vk::f1 + (scancode - SDL_SCANCODE_F1);
  switch (scancode) {
    case SDL_SCANCODE_0: return vk::digit_0;
    // The main Enter key and the keypad Enter key give the same key.
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return vk::enter;
    case SDL_SCANCODE_ESCAPE: return vk::escape;
    case SDL_SCANCODE_TAB: return vk::tab;
    case SDL_SCANCODE_BACKSPACE: return vk::back;
    case SDL_SCANCODE_DELETE: return vk::del;
    case SDL_SCANCODE_INSERT: return vk::insert;
    case SDL_SCANCODE_HOME: return vk::home;
    case SDL_SCANCODE_END: return vk::end;
    case SDL_SCANCODE_PAGEUP: return vk::prior;
    case SDL_SCANCODE_PAGEDOWN: return vk::next;
    case SDL_SCANCODE_SPACE: return vk::space;
    case SDL_SCANCODE_LEFT: return vk::left;
    case SDL_SCANCODE_RIGHT: return vk::right;
    case SDL_SCANCODE_UP: return vk::up;
    case SDL_SCANCODE_DOWN: return vk::down;
    // The left and right modifiers fall together, so the shell cannot tell which side was pressed.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return vk::shift;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return vk::control;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return vk::menu;
    case SDL_SCANCODE_APPLICATION: return vk::apps;
    default: return 0;
  }
}

}  // namespace cadenzo::platform
