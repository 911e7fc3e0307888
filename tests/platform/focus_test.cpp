/*
 * Checks activation, keyboard focus, mouse capture and hit testing of windows through the messages
 * each change sends. One window class records activate, set-focus, kill-focus and capture-changed
 * messages into a file-wide list. It can also move the focus from inside its activate handler, to
 * show that activation does not undo that move. Top-level windows are kept so TearDown can destroy
 * them, and each test clears the list just before the step it checks.
 */
#include "platform/window/focus.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "platform/window/geometry.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace cadenzo::platform {
namespace {

struct Seen {
  WindowHandle window;
  std::uint32_t id;
  WParam wparam;
  LParam lparam;
  bool operator==(const Seen&) const = default;
};
std::vector<Seen> seen;
// Set by a test and cleared in SetUp; when empty the handler moves no focus.
WindowHandle focus_on_activate;  // a window the activate handler focuses itself

MessageResult recording(WindowHandle w, std::uint32_t id, WParam wp, LParam lp) {
  if (id == msg::activate || id == msg::set_focus || id == msg::kill_focus || id == msg::capture_changed) {
    seen.push_back({w, id, wp, lp});
  }
  // Acts only on activation (wparam 1), not on deactivation, and only when a test has named a
  // window.
  if (id == msg::activate && wp == 1 && focus_on_activate) set_focus(focus_on_activate);
  return default_window_procedure(w, id, wp, lp);
}

class FocusTest : public testing::Test {
 protected:
  void SetUp() override {
    register_window_class({u"FocusTest", 0, recording});
    seen.clear();
    focus_on_activate = {};
  }
  void TearDown() override {
    for (auto w : made) destroy_window(w);
  }
  // Only windows made here are listed for TearDown; children come from child() and are not listed.
  WindowHandle top(Rect r = {0, 0, 100, 100}) {
    made.push_back(create_window({u"FocusTest", u"", window_style::popup | window_style::visible, {}, r}));
    return made.back();
  }
  WindowHandle child(WindowHandle parent, Rect r) {
    return create_window({u"FocusTest", u"", window_style::child | window_style::visible, parent, r});
  }
  // Messages carry the other window as its raw handle value, so the expected messages are built
  // the same way.
  static LParam as_lparam(WindowHandle w) { return static_cast<LParam>(w.value); }
  static WParam as_wparam(WindowHandle w) { return static_cast<WParam>(w.value); }
  std::vector<WindowHandle> made;
};

TEST_F(FocusTest, ActivationTellsTheOldWindowFirstThenFocusesTheNew) {
  const WindowHandle a = top(), b = top();
  set_active_window(a);
  seen.clear();
  EXPECT_EQ(set_active_window(b), a);
  // a is told first with wparam 0 and b second with 1, each naming the other in lparam; then the
  // focus moves, kill_focus naming the new focus and set_focus naming the old one.
  const std::vector<Seen> expected = {
      {a, msg::activate, 0, as_lparam(b)},
      {b, msg::activate, 1, as_lparam(a)},
      {a, msg::kill_focus, as_wparam(b), 0},
      {b, msg::set_focus, as_wparam(a), 0},
  };
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(active_window(), b);
  EXPECT_EQ(focus_window(), b);
}

TEST_F(FocusTest, AnActivateHandlerMayPutTheFocusOnAChild) {
  const WindowHandle a = top();
  const WindowHandle inner = child(a, {1, 1, 5, 5});
  focus_on_activate = inner;
  set_active_window(a);
  // The focus set inside the activate handler survives the rest of the activation.
  EXPECT_EQ(focus_window(), inner) << "not taken back to the window itself";
  focus_on_activate = {};
}

TEST_F(FocusTest, FocusingIntoAnotherWindowActivatesItFirst) {
  const WindowHandle a = top(), b = top();
  const WindowHandle inner = child(b, {0, 0, 10, 10});
  set_active_window(a);
  seen.clear();
  set_focus(inner);
  EXPECT_EQ(active_window(), b);
  EXPECT_EQ(focus_window(), inner);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), (Seen{a, msg::activate, 0, as_lparam(b)}));
  // Activating b first focuses b itself, which is why inner's set_focus names b as the window that
  // lost the focus.
  EXPECT_EQ(seen.back(), (Seen{inner, msg::set_focus, as_wparam(b), 0}));
}

TEST_F(FocusTest, RefusedWindowsAndGoneWindows) {
  const WindowHandle a = top(), hidden = create_window({u"FocusTest", u"", window_style::popup, {}, {}});
  made.push_back(hidden);
  set_active_window(a);
  // Even when refused, the call returns the window that was active and still is.
  EXPECT_EQ(set_active_window(hidden), a) << "a hidden window is not activated";
  EXPECT_EQ(active_window(), a);
  enable_window(hidden, false);
  // An empty handle marks the refusal, and the focus stays on a.
  EXPECT_EQ(set_focus(hidden), WindowHandle{}) << "a disabled window takes no focus";
  EXPECT_EQ(focus_window(), a);
  const WindowHandle b = top();
  set_active_window(b);
  destroy_window(b);
  // Destroying the active window leaves no active and no focused window; neither falls back to a.
  EXPECT_EQ(active_window(), WindowHandle{});
  EXPECT_EQ(focus_window(), WindowHandle{});
}

TEST_F(FocusTest, CaptureTellsTheWindowThatLosesIt) {
  const WindowHandle a = top(), b = top();
  EXPECT_EQ(set_capture(a), WindowHandle{});
  EXPECT_EQ(capture_window(), a);
  seen.clear();
  // Returns the window that held the capture; release returns true only while a capture is held.
  EXPECT_EQ(set_capture(b), a);
  EXPECT_TRUE(release_capture());
  EXPECT_FALSE(release_capture());
  // a learns that it lost the capture to b, and b on release gets lparam 0, since no window takes
  // the capture.
  const std::vector<Seen> expected = {{a, msg::capture_changed, 0, as_lparam(b)}, {b, msg::capture_changed, 0, 0}};
  EXPECT_EQ(seen, expected);
}

// Child rectangles are relative to their parent's client area: inner spans 60 to 80 on screen and
// innermost 65 to 70, so screen (66, 66) is innermost's client (1, 1).
TEST_F(FocusTest, PointsFindTheDeepestVisibleWindow) {
  const WindowHandle back = top({0, 0, 100, 100});
  const WindowHandle front = top({50, 50, 150, 150});
  const WindowHandle inner = child(front, {10, 10, 30, 30});
  const WindowHandle innermost = child(inner, {5, 5, 10, 10});
  EXPECT_EQ(window_from_point({10, 10}), back);
  EXPECT_EQ(window_from_point({55, 55}), front) << "the later window lies on top";
  EXPECT_EQ(window_from_point({62, 62}), inner);
  EXPECT_EQ(window_from_point({66, 66}), innermost);
  EXPECT_EQ(client_to_screen(innermost, {1, 1}), (Point{66, 66}));
  EXPECT_EQ(screen_to_client(inner, {62, 62}), (Point{2, 2}));
  EXPECT_EQ(screen_rect(innermost), (Rect{65, 65, 70, 70}));
  show_window(inner, false);
  EXPECT_EQ(window_from_point({66, 66}), front) << "hidden windows and their children are skipped";
  EXPECT_EQ(window_from_point({500, 500}), WindowHandle{});
  EXPECT_EQ(top_level_ancestor(innermost), front);
  EXPECT_TRUE(is_within(innermost, front));
  EXPECT_FALSE(is_within(back, front));
}

}  // namespace
}  // namespace cadenzo::platform
