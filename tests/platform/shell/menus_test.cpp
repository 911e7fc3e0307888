// Popup menus: the model, layout and placement, and choosing through the stylus and keys.
#include <gtest/gtest.h>

#include "platform/shell/menu.h"
#include "platform/shell/popup_menu_view.h"
#include "platform/shell/shell_fixture.h"
#include "platform/window/virtual_keys.h"

namespace cadenzo::platform::testing_shell {
namespace {

TEST(MenuModelTest, ItemsAreAddedCheckedEnabledAndRemoved) {
  // Runs without the shell fixture; only the menu model is used.
  const MenuHandle menu = create_popup_menu(), sub = create_popup_menu();
  EXPECT_TRUE(append_menu(menu, 0, 10, u"Ten"));
  EXPECT_TRUE(append_menu(menu, menu_flags::separator, 0));
  EXPECT_TRUE(append_menu(menu, menu_flags::popup, static_cast<std::uintptr_t>(sub.value), u"Sub"));
  EXPECT_TRUE(append_menu(sub, menu_flags::grayed, 20, u"Twenty"));
  // Inserting "Five" at position 0 gives Five, Ten, separator, Sub; the append with handle 999999
  // names no menu, fails and adds nothing, so there are 4 items.
  EXPECT_TRUE(insert_menu(menu, 0, menu_flags::checked, 5, u"Five"));
  EXPECT_FALSE(append_menu(menu, menu_flags::popup, 999999, u"No such submenu"));
  EXPECT_EQ(menu_item_count(menu), 4);
  EXPECT_EQ(menu_item_at(menu, 0)->id, 5u);
  EXPECT_TRUE(menu_item_at(menu, 0)->checked());
  EXPECT_TRUE(menu_item_at(menu, 2)->separator());
  EXPECT_EQ(menu_item_at(menu, 3)->submenu, sub);

  // check_menu_item returns the item's previous state: 1 if it was checked, and -1 when no item
  // has the id, as for 77.
  EXPECT_EQ(check_menu_item(menu, 5, false), 1) << "was checked";
  EXPECT_FALSE(menu_item_at(menu, 0)->checked());
  // The search for id 20 goes down into the submenu "Sub", where "Twenty" was added grayed.
  EXPECT_EQ(enable_menu_item(menu, 20, true), 1) << "found in the submenu; was disabled";
  EXPECT_TRUE(menu_item_at(sub, 0)->enabled());
  EXPECT_EQ(check_menu_item(menu, 77, true), -1);

  // Position 0 removes "Five"; position 5 lies past the three items that remain, so that call
  // fails.
  EXPECT_TRUE(delete_menu_item(menu, 0));
  EXPECT_FALSE(delete_menu_item(menu, 5));
  EXPECT_EQ(menu_item_count(menu), 3);
  EXPECT_TRUE(destroy_menu(menu));
  EXPECT_FALSE(is_menu(sub)) << "submenus go with their menu";
  // A destroyed menu reports -1 items.
  EXPECT_EQ(menu_item_count(menu), -1);
  EXPECT_EQ(track_popup_menu(menu, track_flags::return_command, {0, 0}, {}), 0) << "no menu, no choice";
}

// Each test gets an owner form and a menu of First (11, with its shortcut after a tab), Disabled
// (12, grayed), a separator, Checked (13) and More, which opens a submenu holding Deep (31); the
// items sit at positions 0 to 4.
class PopupTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    owner = make_window(work_area(), rgb(200, 200, 200));
    menu = create_popup_menu();
    sub = create_popup_menu();
    append_menu(sub, 0, 31, u"Deep");
    append_menu(menu, 0, 11, u"First\tCtrl+F");
    append_menu(menu, menu_flags::grayed, 12, u"Disabled");
    append_menu(menu, menu_flags::separator, 0);
    append_menu(menu, menu_flags::checked, 13, u"Checked");
    append_menu(menu, menu_flags::popup, static_cast<std::uintptr_t>(sub.value), u"More");
    pump();
    journal.clear();
  }
  void TearDown() override {
    // Destroying the menu also takes the submenu, as the model test shows.
    destroy_menu(menu);
    ShellTest::TearDown();
  }
  // Lays the menu out with the same anchor, alignment and screen that track() uses, so the point
  // falls inside the item the open menu shows.
  Point centre_of_item(int index) const {
    const auto layout = layout_popup(shell->theme(), menu, anchor, alignment, shell->screen_rect());
    const Rect& r = layout.item_rects[index];
    return {r.left + r.width() / 2, r.top + r.height() / 2};
  }
  // Taps and keys injected before the call are read by the menu once it opens; with return_command
  // the chosen id comes back as the result.
  int track(std::uint32_t extra = track_flags::return_command) {
    return track_popup_menu(menu, alignment | extra, anchor, owner);
  }
  WindowHandle owner;
  MenuHandle menu, sub;
  Point anchor{100, 200};
  std::uint32_t alignment = track_flags::left | track_flags::top;
};

TEST_F(PopupTest, ATappedItemIsReturnedAndNotSent) {
  display->inject_tap(centre_of_item(0));
  // The tapped item's id, 11, is returned and no command goes to the owner.
  EXPECT_EQ(track(), 11);
  pump();
  EXPECT_TRUE(received(owner, msg::command).empty());
}

TEST_F(PopupTest, WithoutReturnCommandTheChoiceIsPostedToTheOwner) {
  display->inject_tap(centre_of_item(3));
  // Without return_command, track returns 1 and posts "Checked" (id 13) to the owner as a command.
  EXPECT_EQ(track(0), 1);
  pump();
  ASSERT_EQ(received(owner, msg::command).size(), 1u);
  EXPECT_EQ(received(owner, msg::command)[0].wparam, 13u);
}

TEST_F(PopupTest, DisabledItemsAndSeparatorsAreNotChosenAndATapOutsideCloses) {
  // Taps on the disabled item and on the separator leave the menu open; the tap at (5,5) falls
  // outside it and closes it with 0.
  display->inject_tap(centre_of_item(1));
  display->inject_tap(centre_of_item(2));
  display->inject_tap({5, 5});
  EXPECT_EQ(track(), 0);
}

// With keys only, a Smartphone's menu opens with its first entry highlighted.
class SmartphonePopupTest : public PopupTest {
 protected:
  DeviceKind kind() const override { return DeviceKind::smartphone; }
};

TEST_F(SmartphonePopupTest, TheFirstEntryIsReadyForEnter) {
  struct Case {
    std::vector<std::uint32_t> keys;
    int chosen;
  } cases[] = {{{vk::enter}, 11}, {{vk::up, vk::enter, vk::enter}, 31}};
  for (const auto& c : cases) {
    for (auto key : c.keys) {
      display->inject_key(key, true);
      display->inject_key(key, false);
    }
    EXPECT_EQ(track(), c.chosen);
  }
}

TEST_F(PopupTest, KeysWalkPastSeparatorsIntoSubmenus) {
  // Down x3: First, Disabled, (separator skipped) Checked; Down: More; Right opens it.
  for (auto key : {vk::down, vk::down, vk::down, vk::down, vk::right, vk::enter}) {
    display->inject_key(key, true);
    display->inject_key(key, false);
  }
  EXPECT_EQ(track(), 31);
  // Only a key-down is sent, and it closes the menu.
  display->inject_key(vk::escape, true);
  EXPECT_EQ(track(), 0) << "Esc dismisses";
}

TEST_F(PopupTest, TheSubmenuOpensBesideItsItemOnATap) {
  // With the anchor at x 0 the parent sits at the screen's left edge, leaving the submenu room on
  // the right.
  anchor = {0, 200};  // room on the right
  display->inject_tap(centre_of_item(4));
  // The submenu's first item lies to the right of the parent, level with "More".
  const auto parent = layout_popup(shell->theme(), menu, anchor, alignment, shell->screen_rect());
  const auto child = layout_submenu(shell->theme(), parent, 4, shell->screen_rect());
  // The submenu may overlap the parent's right edge by up to 2 pixels but otherwise lies to its
  // right.
  EXPECT_GE(child.frame.left, parent.frame.right - 2);
  const Rect deep = child.item_rects[0];
  // The tap falls 3 pixels into the submenu's first item, "Deep", halfway down it.
  display->inject_tap({deep.left + 3, deep.top + deep.height() / 2});
  EXPECT_EQ(track(), 31);
}

// On a narrow screen a submenu may have room on neither side and lie over its own item:
// the release of the tap that opened it chooses nothing in it.
TEST_F(PopupTest, TheTapThatOpensASubmenuOverItsItemChoosesNothingInIt) {
  // The wide entry makes the submenu too wide to fit beside its parent, so it is placed over the
  // "More" item; the assertion checks that before the taps.
  append_menu(sub, 0, 32, u"An entry far wider than the screen has room for beside its menu");
  const Point more = centre_of_item(4);
  const auto parent = layout_popup(shell->theme(), menu, anchor, alignment, shell->screen_rect());
  const auto child = layout_submenu(shell->theme(), parent, 4, shell->screen_rect());
  ASSERT_TRUE(child.frame.contains(more)) << "the submenu must lie over its item for this test";
  display->inject_tap(more);
  // The opening tap chose nothing, and the tap at (1,1) closes the menus, so the result is 0.
  display->inject_tap({1, 1});
  EXPECT_EQ(track(), 0);
  // A second tap, once the submenu is open, chooses in it.
  display->inject_tap(more);
  display->inject_tap(more);
  const int chosen = track();
  // The second tap lands on whichever submenu item covers that point, so either id may be chosen.
  EXPECT_TRUE(chosen == 31 || chosen == 32) << chosen;
}

// With room on neither side, a submenu opens on the roomier one and leaves the start of its
// parent, where the item that opened it is named, in sight.
TEST_F(PopupTest, ASubmenuWithRoomOnNeitherSideOpensOnTheRoomierOne) {
  const Rect screen = shell->screen_rect();
  const int parent_width = layout_popup(shell->theme(), menu, {0, 0}, alignment, screen).frame.width();
  // centred is the left edge that centres the parent on the screen.
  const int centred = (screen.width() - parent_width) / 2;
  // Widen the submenu until neither side of a centred parent holds it.
  std::u16string wide = u"Wide";
  append_menu(sub, 0, 32, wide);
  auto submenu_width = [&] {
    const auto parent = layout_popup(shell->theme(), menu, {centred, 0}, alignment, screen);
    return layout_submenu(shell->theme(), parent, 4, screen).frame.width();
  };
  // The wide entry at position 1 is replaced, one " wider" longer each time, until the submenu is
  // wider than centred + 12, more than the space on either side of the parent after an 8-pixel
  // shift.
  while (submenu_width() <= centred + 12) {
    wide += u" wider";
    delete_menu_item(sub, 1);
    append_menu(sub, 0, 32, wide);
  }
  // The submenu must still fit on the screen as a whole, so only the side it is placed on is being
  // tested.
  ASSERT_LT(submenu_width(), screen.width());
  struct Case {
    int shift;  // of the parent from the centre
    bool on_the_right;
  } cases[] = {{-8, true}, {8, false}};
  for (const auto& c : cases) {
    const auto parent = layout_popup(shell->theme(), menu, {centred + c.shift, 0}, alignment, screen);
    const auto child = layout_submenu(shell->theme(), parent, 4, screen);
    if (c.on_the_right) {
      EXPECT_EQ(child.frame.right, screen.right);
      EXPECT_GT(child.frame.left, parent.frame.left);
    } else {
      EXPECT_EQ(child.frame.left, screen.left);
      EXPECT_LT(child.frame.right, parent.frame.right);
    }
  }
}

TEST_F(PopupTest, PlacementFollowsTheAlignmentFlagsAndStaysOnScreen) {
  const Rect screen = shell->screen_rect();
  // The width and height of the menu placed with no flags are used to work out each expected
  // corner.
  const auto plain = layout_popup(shell->theme(), menu, {0, 0}, 0, screen);
  const int w = plain.frame.width(), h = plain.frame.height();
  struct Case {
    Point anchor;
    std::uint32_t flags;
    Point top_left;
  } cases[] = {
      {{10, 400}, track_flags::left | track_flags::top, {10, 400}},
      {{470, 400}, track_flags::right | track_flags::top, {470 - w, 400}},
      {{240, 400}, track_flags::centre | track_flags::top, {240 - w / 2, 400}},
      {{10, 400}, track_flags::left | track_flags::bottom, {10, 400 - h}},
      {{10, 400}, track_flags::left | track_flags::vertical_centre, {10, 400 - h / 2}},
  };
  for (const auto& c : cases) {
    const auto layout = layout_popup(shell->theme(), menu, c.anchor, c.flags, screen);
    EXPECT_EQ((Point{layout.frame.left, layout.frame.top}), c.top_left) << c.flags;
  }
  // Anchored at the screen's bottom-right corner, the menu is pushed back until its right and
  // bottom edges meet the screen's.
  const auto corner = layout_popup(shell->theme(), menu, {screen.right, screen.bottom}, 0, screen);
  EXPECT_EQ(corner.frame.right, screen.right) << "kept on the screen";
  EXPECT_EQ(corner.frame.bottom, screen.bottom);
}

TEST_F(PopupTest, TheOpenMenuIsDrawnWithItsMarks) {
  const auto layout = layout_popup(shell->theme(), menu, anchor, alignment, shell->screen_rect());
  Bitmap seen;
  display->run_on_ui_thread([&] { seen = shell->compose(); });  // runs inside the menu's loop
  // The tap at (1,1) closes the menu after the captured frame is composed, so track returns 0.
  display->inject_tap({1, 1});
  EXPECT_EQ(track(), 0);
  ASSERT_FALSE(seen.empty());
  const auto& theme = shell->theme();
  // Five pixels below the frame's top-left corner lies on the border.
  EXPECT_EQ(seen.pixel(layout.frame.left, layout.frame.top + 5), theme.border);
  auto ink_in = [&](Rect r, Color colour) {
    int count = 0;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) count += seen.pixel(x, y) == colour;
    }
    return count;
  };
  // The check column runs from an item's left edge across the padding plus one line height, less
  // one pixel.
  auto check_column = [&](int item) {
    const Rect r = layout.item_rects[item];
    return Rect{r.left, r.top, r.left + theme.padding + theme.font->line_height() - 1, r.bottom};
  };
  EXPECT_GT(ink_in(check_column(3), theme.menu_text), 0) << "the check mark";
  const Rect mark = check_column(3);
  // The column's last line / 6 pixels hold no text colour, which keeps a gap before the caption.
  const int line = theme.font->line_height();
  EXPECT_EQ(ink_in({mark.right + 1 - line / 6, mark.top, mark.right + 1, mark.bottom}, theme.menu_text), 0)
      << "a gap between the mark and its caption";
  EXPECT_EQ(ink_in(check_column(0), theme.menu_text), 0) << "no mark on an unchecked item";
  EXPECT_GT(ink_in(layout.item_rects[1], theme.menu_disabled_text), 0) << "greyed text";
  EXPECT_GT(ink_in(layout.item_rects[2], theme.menu_separator), 0) << "the separator line";
  // The right third of "First" holds the shortcut text that follows the tab.
  const Rect first = layout.item_rects[0];
  EXPECT_GT(ink_in({first.right - first.width() / 3, first.top, first.right, first.bottom}, theme.menu_text), 0)
      << "the shortcut text on the right";
}

}  // namespace
}  // namespace cadenzo::platform::testing_shell
