// The slip guard's rules, with the times given: what a panel change guards, for how
// long, and what goes through at once.
#include "workflow/main_form/slip_guard.h"

#include <gtest/gtest.h>

namespace cadenzo {
namespace {

using namespace std::chrono_literals;
using Clock = SlipGuard::Clock;

TEST(SlipGuard, GuardsTheControlUnderThePointerAndKeysForTheDoubleClickTime) {
  const platform::Rect finish{8, 170, 232, 230};  // the button pressed, and the one after it
  const platform::Rect elsewhere{8, 42, 232, 80};
  const platform::Point on_finish{120, 200};
  struct Case {
    const char* what;
    std::chrono::milliseconds span;
    std::chrono::milliseconds after;
    platform::Rect tapped;
    bool ignored;
  } cases[] = {
      {"the second click of a double click", 500ms, 50ms, finish, true},
      {"a slow double click, within the desktop's time", 500ms, 400ms, finish, true},
      {"once the time is over", 500ms, 500ms, finish, false},
      {"a desktop with a quicker double click", 250ms, 400ms, finish, false},
      {"a desktop with a slower double click", 900ms, 800ms, finish, true},
      {"a tap elsewhere is meant", 500ms, 50ms, elsewhere, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SlipGuard guard;
    const Clock::time_point changed{10s};
    guard.pointer_at({20, 60});
    guard.pointer_at(on_finish);  // the press that changed the panel
    guard.panel_changed(changed, c.span);
    guard.pointer_at({20, 60});  // where the pointer goes afterwards counts for nothing
    EXPECT_EQ(guard.ignores_tap(changed + c.after, c.tapped), c.ignored);
    // A key has no place: Enter or a soft key is a slip for the whole time.
    EXPECT_EQ(guard.holds(changed + c.after), c.after < c.span);
  }
}

TEST(SlipGuard, NothingIsGuardedBeforeThePanelFirstChangesOrWithoutAPointer) {
  SlipGuard guard;
  const Clock::time_point now{10s};
  EXPECT_FALSE(guard.holds(now));
  EXPECT_FALSE(guard.ignores_tap(now, {0, 0, 100, 100}));
  // The panel changed by a key, the pointer never seen: a tap stands nowhere guarded,
  // keys are.
  guard.panel_changed(now, 500ms);
  EXPECT_FALSE(guard.ignores_tap(now + 10ms, {0, 0, 100, 100}));
  EXPECT_TRUE(guard.holds(now + 10ms));
}

}  // namespace
}  // namespace cadenzo
