#pragma once
// Which scale a skin is drawn at on a screen, and how much of the screen a normal form
// gets (the work area).
#include "platform/window/types.h"

namespace cadenzo {

class SkinImage;

struct ScaleChoice {
  int scale = 1;
  bool fits = false;  // some design size fits the screen at scale 1 or 2
};

// The widest design that fits wins (spare width weighs screen-height times more than
// spare height); at equal scores scale 1 before 2 and the lower entry first. A screen
// of (0, 0) fits at scale 1.
ScaleChoice choose_scale(const SkinImage& image, platform::Size screen);

// What the program knows about the input panel when it asks.
struct InputPanelState {
  bool shown = false;
  platform::Rect visible_desktop;  // the desktop left visible beside the panel
};

// The bar height on a Pocket PC by dpi, on a Smartphone by screen width.
int bar_height(bool smartphone, platform::Size screen, int dpi);

// W x (H - 2B); on a Pocket PC with the input panel shown (when asked to take it into
// account and the panel's state is known): the visible desktop's right edge x (its
// bottom edge - B).
platform::Size compute_work_area(bool smartphone, platform::Size screen, int dpi,
                                 const InputPanelState* input_panel = nullptr);

}  // namespace cadenzo
