#pragma once
// A popup menu of an item's children at a point of a form, tracked until the user
// chooses an entry or dismisses it. The soft keys of a Smartphone and the edit box's
// context menu use it. UI thread only; runs the popup's own message loop.
#include "skin/font.h"
#include "skin/menu_model.h"

namespace cadenzo {

struct PopupChoice {
  WString id;  // empty when nothing was chosen
  Control* owner = nullptr;
};

// `point` is in the form's client coordinates; the alignments say which corner or
// edge of the menu lies there.
PopupChoice show_popup(Form& form, const MenuItem& item, platform::Point point, HorizontalAlignment horizontal,
                       VerticalAlignment vertical);

}  // namespace cadenzo
