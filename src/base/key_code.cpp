/*
 * Maps the program's key codes and booleans to and from names through two tables scanned in order,
 * and translates platform virtual keys into key codes. Each table ends in a row with a null name.
 * A lookup by code returns the first row that matches, so where a code has several spellings the
 * earliest one is printed, while parsing accepts every spelling.
 */
#include "base/key_code.h"

#include "platform/window/virtual_keys.h"

namespace cadenzo {

namespace {

struct NameRow {
  std::int32_t code;
  const char* name;  // the table ends with a row without a name
};

// Row order matters only for codes with several rows; codes 58 and 59 stand before 56 and 57 here,
// and key_name still finds each by its code, e.g. key_name(58) gives "CALL_MAKE".
constexpr NameRow key_names[] = {
    {0, "None"},   {1, "Shift"},        {2, "Ctrl"},        {3, "Alt"},        {4, "Left"},         {5, "Right"},
    {6, "Up"},     {7, "Down"},         {8, "Esc"},         {9, "Enter"},      {10, "Space"},       {11, "Backspace"},
    {12, "Del"},   {13, "Insert"},      {14, "Home"},       {15, "End"},       {16, "PageDown"},    {17, "PageUp"},
    {18, "Tab"},   {19, "ContextMenu"}, {20, "A"},          {21, "B"},         {22, "C"},           {23, "D"},
    {24, "E"},     {25, "F"},           {26, "G"},          {27, "H"},         {28, "I"},           {29, "J"},
    {30, "K"},     {31, "L"},           {32, "M"},          {33, "N"},         {34, "O"},           {35, "P"},
    {36, "Q"},     {37, "R"},           {38, "S"},          {39, "T"},         {40, "U"},           {41, "V"},
    {42, "W"},     {43, "X"},           {44, "Y"},          {45, "Z"},         {46, "0"},           {47, "1"},
    {48, "2"},     {49, "3"},           {50, "4"},          {51, "5"},         {52, "6"},           {53, "7"},
    {54, "8"},     {55, "9"},           {58, "CALL_MAKE"},  {59, "CALL_END"},  {56, "*"},           {57, "#"},
    {60, "SLIDE"}, {61, "SOFT_LEFT"},   {62, "SOFT_RIGHT"}, {63, "VOLUME_UP"}, {64, "VOLUME_DOWN"}, {0, nullptr},
};

// Matching is exact, so spellings outside these rows, such as "tRuE" or "yes", are not read.
constexpr NameRow bool_names[] = {
    {1, "true"}, {0, "false"}, {1, "True"}, {0, "False"}, {1, "TRUE"}, {0, "FALSE"}, {1, "1"}, {0, "0"}, {0, nullptr},
};

std::string_view first_name(const NameRow* table, std::int32_t code) {
  // The terminator's code 0 is never compared because the loop stops at its null name; a code
  // without a row, such as 65, gives an empty view.
  for (const NameRow* row = table; row->name; ++row) {
    if (row->code == code) return row->name;
  }
  return {};
}

}  // namespace

std::string_view key_name(std::int32_t code) { return first_name(key_names, code); }

std::string_view bool_name(bool value) { return first_name(bool_names, value ? 1 : 0); }

bool parse_bool_name(std::string_view text, bool& value) {
  for (const NameRow* row = bool_names; row->name; ++row) {
    if (text == row->name) {
      // Only the row's code decides the result: "1" and "TRUE" both give true.
      value = row->code != 0;
      return true;
    }
  }
  return false;
}

Key key_from_virtual_key(std::uint32_t virtual_key) {
  namespace vk = platform::vk;
  // Digits and letters are contiguous ranges of virtual keys mapped by offset: digit_0 + 7 gives
  // digit_key(7), code 53.
  if (virtual_key >= vk::digit_0 && virtual_key <= vk::digit_0 + 9)
    return digit_key(static_cast<int>(virtual_key - vk::digit_0));
  // letter_a + 2 gives 'C', code 22, whose name is "C".
  if (virtual_key >= vk::letter_a && virtual_key <= vk::letter_a + 25) {
    return letter_key(static_cast<char>('A' + (virtual_key - vk::letter_a)));
  }
  switch (virtual_key) {
    case vk::back: return Key::backspace;
    case vk::tab: return Key::tab;
    case vk::enter: return Key::enter;
    case vk::shift: return Key::shift;
    case vk::control: return Key::ctrl;
    case vk::menu: return Key::alt;
    case vk::escape: return Key::esc;
    case vk::space: return Key::space;
    case vk::prior: return Key::page_up;
    case vk::next: return Key::page_down;
    case vk::end: return Key::end;
    case vk::home: return Key::home;
    case vk::left: return Key::left;
    case vk::up: return Key::up;
    case vk::right: return Key::right;
    case vk::down: return Key::down;
    case vk::insert: return Key::insert;
    case vk::del: return Key::del;
    case vk::apps: return Key::context_menu;
    // The F3 and F4 virtual keys stand for the call keys.
    case vk::f3: return Key::call_make;
    case vk::f4: return Key::call_end;
    default: return Key::none;
  }
}

}  // namespace cadenzo
