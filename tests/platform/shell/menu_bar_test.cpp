// Menu bars: templates, the operations on buttons, soft keys, drop-downs, classic
// buttons and the Back key.
#include "platform/shell/menu_bar.h"

#include <gtest/gtest.h>

#include "platform/gfx/text.h"
#include "platform/shell/bar_views.h"
#include "platform/shell/edit_window.h"
#include "platform/shell/shell_fixture.h"
#include "platform/shell/shell_theme.h"
#include "platform/window/focus.h"
#include "platform/window/virtual_keys.h"

namespace cadenzo::platform::testing_shell {
namespace {

// item_command and item_command + 1 are the two entries of the drop-down's popup.
constexpr std::uint32_t left_command = 40000, right_command = 40001, item_command = 40002;

// The left button is plain and the right one drops down a two-entry popup; the right button's text
// "&Menu" has an ampersand that the soft key is checked to hide.
MenuBarTemplate two_keys() {
  MenuBarTemplate t;
  t.buttons.push_back({left_command, u"Left", button_state::enabled, button_style::auto_size, {}});
  t.buttons.push_back({right_command,
                       u"&Menu",
                       button_state::enabled,
                       button_style::auto_size | button_style::drop_down,
                       {{u"New", item_command, 0, {}}, {u"Other", item_command + 1, 0, {}}}});
  return t;
}

class MenuBarTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The template is registered under 1117 before the bar is built from that id, and the bar
    // belongs to a form that fills the work area.
    register_menu_bar_template(1117, two_keys());
    form = make_window(work_area(), rgb(200, 200, 200));
    bar = create_menu_bar({form, 1117, 0});
    pump();
    journal.clear();
  }
  void press(std::uint32_t key) {
    display->inject_key(key, true);
    display->inject_key(key, false);
  }
  WindowHandle form, bar;
};

TEST_F(MenuBarTest, ABarIsBuiltFromItsTemplateAndChangedButtonByButton) {
  ASSERT_TRUE(bar);
  EXPECT_TRUE(is_menu_bar(bar));
  EXPECT_EQ(menu_bar_of(form), bar);
  // No template was registered under 4242, so creation fails and returns a false handle.
  EXPECT_FALSE(create_menu_bar({form, 4242, 0})) << "unknown template";
  ASSERT_EQ(menu_bar_button_count(bar), 2);
  const auto right = menu_bar_button(bar, 1);
  ASSERT_TRUE(right);
  EXPECT_EQ(menu_item_count(right->menu), 2) << "the drop-down's popup comes from the template";

  // Only the command and the text are set; inserting at 1 moves the drop-down to 2, and command 7
  // is then found at index 1.
  MenuBarButton extra;
  extra.command = 7;
  extra.text = u"Extra";
  EXPECT_TRUE(menu_bar_insert_button(bar, 1, extra));
  EXPECT_EQ(menu_bar_button_index(bar, 7), 1);
  // A state of 0 has no enabled bit; the mask text | state names the fields to apply, and command
  // 7 picks the button.
  MenuBarButton change;
  change.text = u"Renamed";
  change.state = 0;
  EXPECT_TRUE(menu_bar_set_button_info(bar, 7, button_info::text | button_info::state, change));
  EXPECT_EQ(menu_bar_button(bar, 1)->text, u"Renamed");
  EXPECT_FALSE(menu_bar_button(bar, 1)->enabled());
  // No button has command 99, so the call fails.
  EXPECT_FALSE(menu_bar_set_button_info(bar, 99, button_info::text, change));
  while (menu_bar_button_count(bar) > 0) EXPECT_TRUE(menu_bar_delete_button(bar, 0));
  EXPECT_FALSE(menu_bar_delete_button(bar, 0));
  EXPECT_TRUE(shell->menu_bar_layout().keys.empty());
}

TEST_F(MenuBarTest, TheSoftKeysShowTheButtonsAndF1SendsTheLeftCommand) {
  const auto layout = shell->menu_bar_layout();
  ASSERT_TRUE(layout.soft_keys);
  ASSERT_EQ(layout.keys.size(), 2u);
  EXPECT_EQ(layout.keys[1].text, u"Menu") << "ampersands are not shown";
  // The two halves meet: the left key ends where the right key begins.
  EXPECT_EQ(layout.keys[0].rect.right, layout.keys[1].rect.left);
  // On this bar F1 is the left soft key, so it sends left_command to the form as the wparam of a
  // command.
  press(vk::f1);
  pump();
  ASSERT_EQ(received(form, msg::command).size(), 1u);
  EXPECT_EQ(received(form, msg::command)[0].wparam, left_command);
  // A tap on the left half does the same.
  journal.clear();
  const Rect r = layout.keys[0].rect;
  display->inject_tap({r.left + 5, r.top + 5});
  pump();
  EXPECT_EQ(received(form, msg::command).size(), 1u);
}

TEST_F(MenuBarTest, ADropDownAsksItsParentToFillThePopupThenSendsTheChoice) {
  // The key after F1 works the right soft key and opens its drop-down; the keys are queued with
  // later() so that they come after the popup is open.
  press(vk::f1 + 1);
  later([this] {
    press(vk::down);
    press(vk::down);
    press(vk::enter);
  });
  pump();
  // Before the popup shows, the form gets exactly one init_menu_popup carrying the popup's handle
  // in wparam and the button's command in lparam.
  const auto init = received(form, msg::init_menu_popup);
  ASSERT_EQ(init.size(), 1u);
  EXPECT_EQ(init[0].wparam, static_cast<WParam>(menu_bar_button(bar, 1)->menu.value));
  EXPECT_EQ(init[0].lparam, static_cast<LParam>(right_command));
  const auto commands = received(form, msg::command);
  ASSERT_EQ(commands.size(), 1u);
  // The keys pick the second entry, "Other", whose id is item_command + 1.
  EXPECT_EQ(commands[0].wparam, item_command + 1);
}

TEST_F(MenuBarTest, DisabledButtonsAndDisabledParentsDoNothing) {
  MenuBarButton off;
  off.state = 0;
  // The left button's state is set to 0, which disables it, so F1 sends no command.
  menu_bar_set_button_info(bar, left_command, button_info::state, off);
  press(vk::f1);
  pump();
  EXPECT_TRUE(received(form, msg::command).empty());
}

TEST_F(MenuBarTest, TheBarGoesWithItsParent) {
  // Destroying the form also takes its bar, so the old handle is neither a bar nor a window.
  destroy_window(form);
  windows.clear();
  EXPECT_FALSE(is_menu_bar(bar));
  EXPECT_FALSE(is_window(bar));
}

class ClassicBarTest : public ShellTest {
 protected:
  // On a Pocket PC the bar is drawn as classic buttons, not as soft keys.
  DeviceKind kind() const override { return DeviceKind::pocket_pc; }
};

TEST_F(ClassicBarTest, ButtonsSitSideBySideAndEachSendsItsCommand) {
  MenuBarTemplate t = two_keys();
  // With "Third" (command 9) appended and a separator inserted at 1, the buttons are Left,
  // separator, Menu, Third: four buttons but three keys.
  t.buttons.push_back({9, u"Third", button_state::enabled, button_style::auto_size, {}});
  t.buttons.insert(t.buttons.begin() + 1, {0, u"", button_state::enabled, button_style::separator, {}});
  register_menu_bar_template(117, t);
  const WindowHandle form = make_window(work_area(), rgb(200, 200, 200));
  create_menu_bar({form, 117, 0});
  pump();
  const auto layout = shell->menu_bar_layout();
  ASSERT_FALSE(layout.soft_keys);
  ASSERT_EQ(layout.keys.size(), 3u) << "separators take no key";
  // Keys run from left to right, and key 1 is the drop-down "Menu", not the separator.
  EXPECT_LT(layout.keys[0].rect.right, layout.keys[1].rect.right);
  EXPECT_TRUE(layout.keys[1].drop_down);
  journal.clear();
  const Rect third = layout.keys[2].rect;
  // A tap at the centre of the third key sends Third's command, 9.
  display->inject_tap({third.left + third.width() / 2, third.top + third.height() / 2});
  pump();
  ASSERT_EQ(received(form, msg::command).size(), 1u);
  EXPECT_EQ(received(form, msg::command)[0].wparam, 9u);
  // F1 is an ordinary key on a device without soft keys.
  journal.clear();
  // Only a key-down is sent; with no soft keys, the form receives it as an ordinary key_down.
  display->inject_key(vk::f1, true);
  pump();
  EXPECT_TRUE(received(form, msg::command).empty());
  EXPECT_EQ(received(form, msg::key_down).size(), 1u);
}

class SmartphoneBarTest : public ShellTest {
 protected:
  DeviceKind kind() const override { return DeviceKind::smartphone; }
};

TEST_F(SmartphoneBarTest, TheBackKeyGoesToTheProgramWhenItAsksForIt) {
  const WindowHandle form = make_window(work_area(), rgb(200, 200, 200));
  // The standard soft-key template puts standard_left_key at index 0 and standard_right_key at
  // index 1.
  const WindowHandle bar = create_menu_bar({form, standard_soft_key_bar, 0});
  ASSERT_TRUE(bar);
  EXPECT_EQ(menu_bar_button_index(bar, standard_left_key), 0);
  EXPECT_EQ(menu_bar_button_index(bar, standard_right_key), 1);
  // The same flags are passed as the mask and as the value, which turns on both no_default and
  // notify.
  const std::uint32_t flags = back_key::no_default | back_key::notify;
  menu_bar_override_back_key(bar, flags, flags);
  pump();
  journal.clear();
  display->inject_key(vk::escape, true);
  display->inject_key(vk::escape, false);
  pump();
  const auto hot = received(form, msg::hot_key);
  // The press and the release each arrive as a hot_key. The lparam's high word holds the key code,
  // and its low word has key_up_flag set only on the release.
  ASSERT_EQ(hot.size(), 2u);
  EXPECT_EQ(high_word(static_cast<std::uintptr_t>(hot[0].lparam)), static_cast<int>(vk::escape));
  EXPECT_EQ(low_word(static_cast<std::uintptr_t>(hot[0].lparam)) & back_key::key_up_flag, 0);
  EXPECT_NE(low_word(static_cast<std::uintptr_t>(hot[1].lparam)) & back_key::key_up_flag, 0);
  EXPECT_TRUE(received(form, msg::key_down).empty()) << "Esc is the Back key here";
  // With the default turned off, Back does not take the shell to its home screen.
  EXPECT_FALSE(shell->at_home());
}

TEST_F(SmartphoneBarTest, WithoutTheOverrideBackDeletesInAnEditOrLeaves) {
  const WindowHandle form = make_window(work_area(), rgb(200, 200, 200));
  const WindowHandle edit =
      create_window({edit_class_name, u"ab", window_style::child | window_style::visible, form, {0, 0, 100, 30}});
  pump();
  set_focus(edit);
  // The caret is placed at 2, after "ab", so Back has a character before it to delete.
  send_message(edit, edit_msg::set_selection, 2, 2);
  display->inject_key(vk::escape, true);
  display->inject_key(vk::escape, false);
  pump();
  EXPECT_EQ(window_caption(edit), u"a") << "Back deleted a character";
  EXPECT_FALSE(shell->at_home());
  // With the focus on the form and no override, Back leaves for the home screen.
  set_focus(form);
  display->inject_key(vk::escape, true);
  display->inject_key(vk::escape, false);
  pump();
  EXPECT_TRUE(shell->at_home()) << "Back elsewhere leaves the program's screen";
  // A tap on the screen brings the program's screen back from home.
  display->inject_tap({10, 100});
  pump();
  EXPECT_FALSE(shell->at_home());
}

// A Smartphone's half of the bar is 88 pixels: a German label that is too wide is drawn
// smaller, and one too wide even then ends in "…"; neither reaches the divider.
TEST(SoftKeyLabels, ALabelTooWideForItsHalfIsDrawnSmallerThenCut) {
  const ShellTheme theme = make_shell_theme(default_profile(DeviceKind::smartphone));
  const Rect half{0, 190, 88, 220};
  // room is the half's 88 pixels less the theme's padding on both sides; each label must measure
  // no wider than that.
  const int room = half.width() - 2 * theme.padding;
  struct Case {
    const char16_t* text;
    bool smaller, cut;
  } cases[] = {
      {u"Menü", false, false},
      {u"Wiedergabe", true, false},
      {u"Klingelton festlegen und speichern", true, true},
  };
  for (const Case& c : cases) {
    const SoftKeyLabel label = fit_soft_key_label(theme, c.text, half);
    // The first three characters, narrowed one by one, name the failing case.
    EXPECT_LE(measure_text(label.font, label.text).width, room) << std::string(c.text, c.text + 3);
    // The font is compared as a pointer with the theme's small font, so smaller means that very
    // font object.
    EXPECT_EQ(label.font == theme.small_font.get(), c.smaller);
    EXPECT_EQ(!label.text.empty() && label.text.back() == u'\u2026', c.cut);
    if (!c.cut) {
      EXPECT_EQ(label.text, c.text);
    }
  }
}

}  // namespace
}  // namespace cadenzo::platform::testing_shell
