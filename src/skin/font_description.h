#pragma once
// A font as a skin describes it: "height bold italic underline face", all optional.
#include "base/wide_string.h"

namespace cadenzo {

struct FontDescription {
  int height = 12;  // points at 96 dots per inch
  bool bold = false;
  bool italic = false;
  bool underline = false;
  WString face = u"Tahoma";
  auto operator<=>(const FontDescription&) const = default;
};

// Up to four whole numbers separated by white space (the height may carry a sign),
// then the face name to the end. Reading the numbers stops at the first that is
// missing or not a number; what follows is the face. A height that is there but is
// not a number gives height 0. Missing parts keep their defaults.
FontDescription parse_font_description(WStringView text);

}  // namespace cadenzo
