// The native edit window: typing, selection, keys, change notices and input modes.
#include "platform/shell/edit_window.h"

#include <gtest/gtest.h>

#include "platform/shell/clipboard.h"
#include "platform/shell/shell_fixture.h"
#include "platform/window/focus.h"
#include "platform/window/virtual_keys.h"

namespace cadenzo::platform::testing_shell {
namespace {

class EditWindowTest : public ShellTest {
 protected:
  // Every test in this file runs as a smartphone, the device kind the fixture reports to the
  // shell.
  DeviceKind kind() const override { return DeviceKind::smartphone; }
  void SetUp() override {
    ShellTest::SetUp();
    form = make_window(work_area(), rgb(200, 200, 200));
    edit = create_window({edit_class_name, u"", window_style::child | window_style::visible, form, {10, 10, 200, 40}});
    pump();
    set_focus(edit);
    // Clearing the journal after the edit is made and focused means changes() counts only the
    // notices that each test causes.
    journal.clear();
  }
  void press(std::uint32_t key) {
    display->inject_key(key, true);
    display->inject_key(key, false);
  }
  // The modifier goes down before the press and up after it, so the key arrives while the modifier
  // is held.
  void chord(std::uint32_t modifier, std::uint32_t key) {
    display->inject_key(modifier, true);
    press(key);
    display->inject_key(modifier, false);
  }
  // Counts command messages to the form whose high word of wparam is the change notice and whose
  // lparam is this edit's handle; each match adds 1 through the bool, and other commands add 0.
  int changes() {
    int count = 0;
    for (const auto& s : received(form, msg::command)) {
      count += (s.wparam >> 16) == edit_notify::change && s.lparam == static_cast<LParam>(edit.value);
    }
    return count;
  }
  WindowHandle form, edit;
};

TEST_F(EditWindowTest, TypingSelectingAndCuttingChangeTheTextAndTellTheParent) {
  // After "abc" the caret is at 3; two Shift+Left select from 1 to 3 ("bc"); vk::letter_a plus the
  // letter's offset from 'A' gives the X key, so Ctrl+X cuts "bc" to the clipboard.
  display->inject_text(u"abc");
  chord(vk::shift, vk::left);
  chord(vk::shift, vk::left);
  chord(vk::control, vk::letter_a + ('X' - 'A'));
  pump();
  EXPECT_EQ(window_caption(edit), u"a");
  EXPECT_EQ(clipboard_text(), u"bc");
  EXPECT_EQ(changes(), 4) << "three characters and the cut";
  display->inject_text(u"\x01\t");
  pump();
  EXPECT_EQ(window_caption(edit), u"a") << "control characters are not typed";
}

TEST_F(EditWindowTest, BackspaceAtTheStartAndDeleteAtTheEndDoNothing) {
  send_message(edit, edit_msg::set_text, 0, reinterpret_cast<LParam>(u"xy"));
  // Setting the text raises a change notice of its own, so the journal is cleared again before
  // counting.
  journal.clear();
  // Home leaves nothing before the caret for Back, and End leaves nothing after it for Del.
  press(vk::home);
  press(vk::back);
  press(vk::end);
  press(vk::del);
  pump();
  EXPECT_EQ(window_caption(edit), u"xy");
  EXPECT_EQ(changes(), 0);
  // From the end, Back removes 'y' to give "x"; Home then Del removes 'x'; that is two changes.
  press(vk::back);
  press(vk::home);
  press(vk::del);
  pump();
  EXPECT_EQ(window_caption(edit), u"");
  EXPECT_EQ(changes(), 2);
}

TEST_F(EditWindowTest, SelectionMessagesAndPaste) {
  send_message(edit, edit_msg::set_text, 0, reinterpret_cast<LParam>(u"hello world"));
  // An end of -1 reaches the end of the text, so get_selection reports 6 in the low 16 bits and
  // 11, the length of "hello world", in the high 16 bits.
  send_message(edit, edit_msg::set_selection, 6, -1);
  EXPECT_EQ(send_message(edit, edit_msg::get_selection, 0, 0), static_cast<MessageResult>(6 | (11 << 16)));
  // Pasting replaces the selected "world", so the result is "hello " plus the clipboard text
  // without its line end.
  set_clipboard_text(u"there\r\nfriend");
  chord(vk::control, vk::letter_a + ('V' - 'A'));
  pump();
  EXPECT_EQ(window_caption(edit), u"hello therefriend") << "line ends do not enter a single line";
  // The caret starts after the pasted text at 17, and one word back lands at 6, the start of
  // "therefriend".
  chord(vk::control, vk::left);
  pump();
  EXPECT_EQ(edit_selection(edit)->end, 6) << "a word back";
}

TEST_F(EditWindowTest, ReadOnlyAndInputModesAreRecorded) {
  send_message(edit, edit_msg::set_input_mode, input_mode::numbers, 0);
  EXPECT_EQ(edit_input_mode(edit), input_mode::numbers);
  EXPECT_EQ(send_message(edit, edit_msg::get_input_mode, 0, 0), static_cast<MessageResult>(input_mode::numbers));
  send_message(edit, edit_msg::set_read_only, 1, 0);
  EXPECT_TRUE(edit_read_only(edit));
  // The edit is read-only, so neither typing nor Back changes the empty text or sends a notice.
  display->inject_text(u"12");
  press(vk::back);
  pump();
  EXPECT_EQ(window_caption(edit), u"");
  EXPECT_EQ(changes(), 0);
}

TEST_F(EditWindowTest, TheStylusPlacesTheCaretAndADoubleTapSelectsAll) {
  send_message(edit, edit_msg::set_text, 0, reinterpret_cast<LParam>(u"abcdef"));
  set_focus(form);
  // The point is 2 pixels into the edit horizontally and 10 pixels below its top, converted with
  // the work area's top; the first tap moves focus from the form to the edit.
  display->inject_tap({10 + 2, work_area().top + 10 + 10});
  pump();
  EXPECT_EQ(focus_window(), edit) << "a tap gives the edit the focus";
  EXPECT_EQ(edit_selection(edit)->end, 0) << "left of the first character";
  // A second tap at the same point counts as a double tap and selects the whole text, from 0 to 6.
  display->inject_tap({10 + 2, work_area().top + 10 + 10});
  pump();
  EXPECT_EQ(edit_selection(edit)->start, 0);
  EXPECT_EQ(edit_selection(edit)->end, 6);
  // The caret and the text are drawn into the window.
  const Bitmap& s = screen();
  int dark = 0;
  // Scans the edit's rectangle, shifted by the work area's top, and counts pixels that differ from
  // the theme's edit background.
  for (int x = 10; x < 200; ++x) {
    for (int y = work_area().top + 10; y < work_area().top + 40; ++y)
      dark += s.pixel(x, y) != shell->theme().edit_background;
  }
  EXPECT_GT(dark, 50);
}

}  // namespace
}  // namespace cadenzo::platform::testing_shell
