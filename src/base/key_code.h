#pragma once
// The program's own key codes: what forms and controls receive instead of the
// platform's virtual keys, and what the log prints by name.
#include <cstdint>
#include <string_view>

namespace cadenzo {

enum class Key : std::int32_t {
  none = 0,
  shift = 1,
  ctrl = 2,
  alt = 3,
  left = 4,
  right = 5,
  up = 6,
  down = 7,
  esc = 8,
  enter = 9,
  space = 10,
  backspace = 11,
  del = 12,
  insert = 13,
  home = 14,
  end = 15,
  page_down = 16,
  page_up = 17,
  tab = 18,
  context_menu = 19,
  a = 20,  // letters A .. Z are 20 .. 45
  z = 45,
  digit_0 = 46,  // digits 0 .. 9 are 46 .. 55
  digit_9 = 55,
  star = 56,
  pound = 57,
  call_make = 58,
  call_end = 59,
  slide = 60,
  soft_left = 61,
  soft_right = 62,
  volume_up = 63,
  volume_down = 64,
};

constexpr Key letter_key(char upper_case_letter) { return static_cast<Key>(20 + (upper_case_letter - 'A')); }
constexpr Key digit_key(int digit) { return static_cast<Key>(46 + digit); }

// The name the log prints: the first row of the name table with that code, or an
// empty view for a code without a row.
std::string_view key_name(std::int32_t code);
inline std::string_view key_name(Key key) { return key_name(static_cast<std::int32_t>(key)); }

// "true" / "false": the first matching row of the boolean name table.
std::string_view bool_name(bool value);
// Reads any spelling of the boolean table ("true", "True", "TRUE", "1", ...).
bool parse_bool_name(std::string_view text, bool& value);

// The key code of a platform virtual key; Key::none for keys without one.
Key key_from_virtual_key(std::uint32_t virtual_key);

}  // namespace cadenzo
