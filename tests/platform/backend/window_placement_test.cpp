// The device's window on desktops of different sizes: the zoom lowered until the whole
// window fits the usable area, and the window inside that area.
#include "platform/backend/sdl/screen/window_placement.h"

#include <gtest/gtest.h>

namespace cadenzo::platform {
namespace {

TEST(WindowPlacement, TheZoomFitsTheUsableAreaAndTheWindowStaysInsideIt) {
  const WindowFrame frame{2, 30, 2, 2};  // a title bar and thin borders
  struct Case {
    const char* what;
    Size screen;
    int zoom;
    Rect usable;
    int expected_zoom;
    Rect expected_client;
  } cases[] = {
      // 480x640 at zoom 2 is 1312 high with its frame: zoom 1 on 1280x1024 below a top panel.
      {"pocketpc5 at zoom 2 on 1280x1024", {480, 640}, 2, {0, 28, 1280, 1024}, 1, {400, 220, 880, 860}},
      {"room enough", {240, 320}, 3, {0, 0, 1920, 1080}, 3, {600, 74, 1320, 1034}},
      {"zoom 4 lowered to 3", {176, 220}, 4, {0, 0, 800, 700}, 3, {136, 34, 664, 694}},
      {"a panel on the left", {240, 320}, 1, {64, 0, 1024, 768}, 1, {424, 238, 664, 558}},
      // Not even zoom 1 fits: the title bar stays on the desktop.
      {"a tiny desktop", {480, 640}, 2, {0, 0, 640, 480}, 1, {80, 30, 560, 670}},
      {"a second monitor", {240, 320}, 2, {1920, 0, 3840, 1080}, 2, {2640, 234, 3120, 874}},
      {"zoom 0 counts as 1", {240, 320}, 0, {0, 0, 1280, 1024}, 1, {520, 366, 760, 686}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const WindowPlacement placement = place_window(c.screen, c.zoom, c.usable, frame);
    EXPECT_EQ(placement.zoom, c.expected_zoom);
    EXPECT_EQ(placement.client, c.expected_client);
    EXPECT_EQ(placement.client.width(), c.screen.width * placement.zoom);
    EXPECT_GE(placement.client.left - frame.left, c.usable.left);
    EXPECT_GE(placement.client.top - frame.top, c.usable.top);
  }
}

TEST(WindowPlacement, AnUnknownDesktopKeepsTheZoomAskedFor) {
  const WindowPlacement placement = place_window({240, 320}, 3, {}, {});
  EXPECT_EQ(placement.zoom, 3);
  EXPECT_EQ(placement.client, (Rect{0, 0, 720, 960}));
}

}  // namespace
}  // namespace cadenzo::platform
