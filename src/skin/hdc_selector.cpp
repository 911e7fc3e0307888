/*
 * Selects a bitmap into the selector's own drawing context on construction and deselects it on
 * destruction.
 */
#include "skin/hdc_selector.h"

#include "base/fatal.h"

namespace cadenzo {

HDCSelector::HDCSelector(const platform::DrawingContext&, platform::BitmapPtr bitmap) {
  if (!bitmap) return;
  if (!context_.select_bitmap(std::move(bitmap))) {
    report_fatal(u"HDCSelector::HDCSelector", u"Failed to select bitmap into context");
  }
}

// Deselects only when a bitmap was actually selected.
HDCSelector::~HDCSelector() {
  if (context_.bitmap()) context_.select_bitmap(nullptr);
}

}  // namespace cadenzo
