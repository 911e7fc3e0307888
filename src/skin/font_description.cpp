#include "skin/font_description.h"

namespace cadenzo {

FontDescription parse_font_description(WStringView text) {
  FontDescription font;
  const char16_t* p = text.data();
  const char16_t* const end = text.data() + text.size();
  int* numbers[4] = {&font.height, nullptr, nullptr, nullptr};
  int flags[3] = {0, 0, 0};
  numbers[1] = &flags[0];
  numbers[2] = &flags[1];
  numbers[3] = &flags[2];
  for (int field = 0; field < 4; ++field) {
    const char16_t* start = skip_space(p, end);
    if (start == end) break;  // missing: the rest keeps its defaults
    const auto parsed = parse_int(start, end);
    // A number must end at white space or at the end; "12px" is not a number here.
    if (!parsed || (parsed->next != end && !is_space(*parsed->next))) {
      if (field == 0) font.height = 0;
      p = start;
      break;
    }
    *numbers[field] = parsed->value;
    p = parsed->next;
  }
  font.bold = flags[0] != 0;
  font.italic = flags[1] != 0;
  font.underline = flags[2] != 0;
  const char16_t* face = skip_space(p, end);
  if (face != end) font.face = WString(face, end);
  return font;
}

}  // namespace cadenzo
