/*
 * Lowers the asked zoom (never below 1) one step at a time until the zoomed screen plus the
 * desktop's frame fits the usable area. It then centres that outer rectangle in the area and
 * returns the client rectangle inside the frame.
 */
#include "platform/backend/sdl/screen/window_placement.h"

#include <algorithm>

namespace cadenzo::platform {

WindowPlacement place_window(Size screen, int zoom, const Rect& usable, const WindowFrame& frame) {
  WindowPlacement placement;
  placement.zoom = std::max(1, zoom);
  const int frame_width = frame.left + frame.right, frame_height = frame.top + frame.bottom;
  if (usable.empty()) {
    placement.client =
        Rect::from({frame.left, frame.top}, {screen.width * placement.zoom, screen.height * placement.zoom});
    return placement;
  }
  // Zoom 1 is kept even where it does not fit: the device's screen cannot shrink.
  while (placement.zoom > 1 && (screen.width * placement.zoom + frame_width > usable.width() ||
                                screen.height * placement.zoom + frame_height > usable.height())) {
    // For a 320-pixel-high screen with a 30-pixel frame and a usable height of 1040: zoom 4 needs
    // 1280 + 30, which is too tall; zoom 3 needs 960 + 30 and is kept.
    --placement.zoom;
  }
  const Size size{screen.width * placement.zoom, screen.height * placement.zoom};
  // A window larger than the area, which happens only at zoom 1, starts at the area's left or top
  // edge instead of at a negative offset.
  const int outer_left = usable.left + std::max(0, (usable.width() - size.width - frame_width) / 2);
  const int outer_top = usable.top + std::max(0, (usable.height() - size.height - frame_height) / 2);
  placement.client = Rect::from({outer_left + frame.left, outer_top + frame.top}, size);
  return placement;
}

}  // namespace cadenzo::platform
