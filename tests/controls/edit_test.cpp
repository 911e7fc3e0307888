// Edit boxes: the self-editing box of a Pocket PC (typing, keys, the clipboard, the
// stylus, the context menu, scrolling, password and read-only modes, what is drawn)
// and the native partner of a Smartphone.
#include "controls/controls_fixture.h"
#include "controls/edit/control_edit.h"
#include "controls/edit/control_edit_native_impl.h"
#include "controls/popup_probe.h"
#include "platform/shell/clipboard.h"
#include "platform/shell/edit_window.h"
#include "platform/shell/shell_services.h"
#include "platform/shell/shell_theme.h"
#include "platform/system/device_profile.h"
#include "platform/system/utf.h"
#include "platform/window/focus.h"
#include "platform/window/geometry.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window.h"
#include "support/fatal_check.h"

namespace cadenzo::testing_forms {
namespace {

using platform::Point;

// Counts text-change notices while keeping the base controller's recording. It returns 0 like the
// other handlers.
class TextChanges : public RecordingController {
 public:
  int on_text_changed(Control*) override {
    ++changes;
    return 0;
  }
  int changes = 0;
};

class Edits : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    // Every test has the two boxes edtName and edtOther on an active frmEdit form.
    form = std::make_unique<Form>(nullptr, skin.get(), u"frmEdit", &controller);
    edit = &form->make<ControlEdit>(u"edtName");
    other = &form->make<ControlEdit>(u"edtOther");
    form->set_active(true);
    // The clipboard starts empty, because the cases compare its contents afterwards.
    platform::set_clipboard_text(u"");
  }
  void TearDown() override {
    form.reset();
    ControlsTest::TearDown();
  }
  // A key with modifiers held, as the form has seen them.
  bool chord(Key key, bool ctrl = false, bool shift = false) {
    // Modifiers go through the form, which tracks which keys are held, but the key itself goes
    // straight to the edit. The result is therefore the edit's own answer, without the form's
    // handling of Tab or Enter.
    if (ctrl) form->on_key_down(Key::ctrl);
    if (shift) form->on_key_down(Key::shift);
    const bool handled = edit->on_key_down(key);
    // Both modifiers are released whether or not they were pressed, so none stays held into the
    // next step.
    form->on_key_up(Key::shift);
    form->on_key_up(Key::ctrl);
    return handled;
  }
  TextChanges controller;
  std::unique_ptr<Form> form;
  ControlEdit* edit = nullptr;
  ControlEdit* other = nullptr;
};

class SelfEditing : public Edits {
 protected:
  void SetUp() override {
    Edits::SetUp();
    // On a Smartphone the box is native, so these self-editing tests do not apply.
    if (is_smartphone_device()) GTEST_SKIP() << "a Smartphone's edit box is native";
  }
};

TEST_F(SelfEditing, TheEditingKeysChangeTextSelectionAndClipboard) {
  struct Step {
    const char16_t* text;  // typed, when not null
    Key key = Key::none;
    bool ctrl = false;
    bool shift = false;
  };
  struct Case {
    const char* what;
    const char16_t* clipboard;
    std::vector<Step> steps;
    const char16_t* text;
    int anchor, caret;
    const char16_t* clipboard_after;
  };
  const Key c = letter_key('C'), v = letter_key('V'), x = letter_key('X');
  // anchor and caret are equal when nothing is selected. In the first case, "abc" leaves the caret
  // at 3. Two Shift+Left presses select "bc" with anchor 3 and caret 1, and Ctrl+X moves "bc" to
  // the clipboard, leaving "a" with the caret at 1.
  const Case cases[] = {
      {"typing, Shift+Left twice, Ctrl+X",
       u"",
       {{u"abc"}, {nullptr, Key::left, false, true}, {nullptr, Key::left, false, true}, {nullptr, x, true}},
       u"a",
       1,
       1,
       u"bc"},
      {"Ctrl+C then Ctrl+V at the end",
       u"",
       {{u"abc"},
        {nullptr, Key::home},
        {nullptr, Key::right, false, true},
        {nullptr, c, true},
        {nullptr, Key::end},
        {nullptr, v, true}},
       u"abca",
       4,
       4,
       u"a"},
      {"Ctrl+Insert, Shift+Del, Shift+Insert",
       u"",
       {{u"abc"},
        {nullptr, Key::home, false, true},
        {nullptr, Key::insert, true},
        {nullptr, Key::del, false, true},
        {nullptr, Key::insert, false, true},
        {nullptr, Key::insert, false, true}},
       u"abcabc",
       6,
       6,
       u"abc"},
      {"a paste drops line ends and tabs", u"x\r\ny\tz", {{u"ab"}, {nullptr, v, true}}, u"abxyz", 5, 5, u"x\r\ny\tz"},
      {"a paste of line ends alone keeps the selection",
       u"\r\n",
       {{u"ab"}, {nullptr, Key::left, false, true}, {nullptr, v, true}},
       u"ab",
       2,
       1,
       u"\r\n"},
      {"words: over white space, then over the word",
       u"",
       {{u"one two  three"}, {nullptr, Key::left, true}, {nullptr, Key::left, true}, {nullptr, Key::right, true, true}},
       u"one two  three",
       4,
       7,
       u""},
      {"Backspace at the start and Del at the end do nothing",
       u"",
       {{u"ab"}, {nullptr, Key::home}, {nullptr, Key::backspace}, {nullptr, Key::end}, {nullptr, Key::del}},
       u"ab",
       2,
       2,
       u""},
      {"Backspace and Del around the caret",
       u"",
       {{u"abcd"}, {nullptr, Key::left}, {nullptr, Key::backspace}, {nullptr, Key::del}},
       u"ab",
       2,
       2,
       u""},
      {"typing replaces the selection",
       u"",
       {{u"hello"},
        {nullptr, Key::home},
        {nullptr, Key::right, false, true},
        {nullptr, Key::right, false, true},
        {u"J"}},
       u"Jllo",
       1,
       1,
       u""},
      {"Home and End with Shift select",
       u"",
       {{u"abc"}, {nullptr, Key::left}, {nullptr, Key::home, false, true}},
       u"abc",
       2,
       0,
       u""},
      {"the caret stops at either end",
       u"",
       {{u"ab"}, {nullptr, Key::right}, {nullptr, Key::home}, {nullptr, Key::left}},
       u"ab",
       0,
       0,
       u""},
  };
  for (const Case& t : cases) {
    // Each case starts from empty text and its own clipboard, so earlier cases leave nothing
    // behind.
    edit->set_text(u"");
    platform::set_clipboard_text(t.clipboard);
    for (const Step& step : t.steps) {
      if (step.text) {
        EXPECT_TRUE(edit->on_text(step.text)) << t.what;
      } else {
        EXPECT_TRUE(chord(step.key, step.ctrl, step.shift)) << t.what;
      }
    }
    EXPECT_EQ(edit->text(), t.text) << t.what;
    EXPECT_EQ(edit->editing().anchor(), t.anchor) << t.what;
    EXPECT_EQ(edit->editing().caret(), t.caret) << t.what;
    // An absent clipboard reads as "?", so it can never match an expected text, not even an empty
    // one.
    EXPECT_EQ(platform::clipboard_text().value_or(u"?"), t.clipboard_after) << t.what;
  }
  // The edit leaves Tab and Enter unhandled, so they remain the form's to act on.
  EXPECT_FALSE(chord(Key::tab)) << "Tab is the form's";
  EXPECT_FALSE(chord(Key::enter));
}

TEST_F(SelfEditing, EveryChangeOfTheTextIsAnnouncedOnce) {
  // One on_text call with two characters counts as a single change.
  edit->on_text(u"ab");
  chord(Key::left);
  chord(Key::home, false, true);
  EXPECT_EQ(controller.changes, 1) << "caret moves change nothing";
  // Left and then Shift+Home selected "a", so Del changes the text to "b".
  chord(Key::del);
  EXPECT_EQ(controller.changes, 2);
  edit->set_text(u"b");
  EXPECT_EQ(controller.changes, 2) << "the same text";
}

TEST_F(SelfEditing, APasswordIsNeitherCopiedNorCutAndItsMenuSaysSo) {
  edit->set_password_char(u'*');
  edit->on_text(u"secret");
  edit->select_all();
  platform::set_clipboard_text(u"before");
  // With a password character set, Ctrl+C and Ctrl+X leave both the text and the clipboard as they
  // were.
  chord(letter_key('C'), true);
  chord(letter_key('X'), true);
  EXPECT_EQ(edit->text(), u"secret");
  EXPECT_EQ(platform::clipboard_text(), u"before");
  // The probe notes the popup menu opened while it lives. The context menu of a password box
  // enables only Paste and Delete.
  PopupProbe probe;
  edit->open_context_menu(centre(*edit));
  ASSERT_TRUE(probe.seen());
  EXPECT_EQ(probe.enabled_entries(), (std::vector<std::u16string>{u"Paste", u"Delete"}));
}

TEST_F(SelfEditing, AReadOnlyBoxIgnoresTypingShowsItsOwnLookAndOffersCopyAndSelectAll) {
  edit->set_text(u"fixed");
  edit->set_read_only(true);
  EXPECT_FALSE(edit->on_text(u"x"));
  // A read-only box refuses typing, Backspace and paste, so its text stays "fixed".
  chord(Key::backspace);
  chord(letter_key('V'), true);
  EXPECT_EQ(edit->text(), u"fixed");
  EXPECT_EQ(pixel(*form, inside(*edit, 1)), form_navy) << "the Readonly picture";
  chord(Key::left);
  // These select "fixe", so that the menu below has a selection to offer Copy for.
  chord(Key::home, false, true);
  PopupProbe probe;
  edit->open_context_menu(centre(*edit));
  EXPECT_EQ(probe.enabled_entries(), (std::vector<std::u16string>{u"Copy", u"Select All"}));
}

TEST_F(SelfEditing, TheContextMenuRunsWhatIsChosen) {
  edit->take_focus();
  edit->on_text(u"hello");
  {
    // A probe given an entry's text chooses that entry. Here the context-menu key opens the
    // five-entry menu and Select All runs.
    PopupProbe probe(u"Select All");
    EXPECT_TRUE(chord(Key::context_menu));
    EXPECT_EQ(probe.entries().size(), 5u);
  }
  EXPECT_EQ(edit->editing().selection_end() - edit->editing().selection_start(), 5);
  {
    PopupProbe probe(u"Cut");
    edit->open_context_menu(centre(*edit));
  }
  EXPECT_EQ(edit->text(), u"");
  EXPECT_EQ(platform::clipboard_text(), u"hello");
  {
    PopupProbe probe(u"Paste");
    edit->open_context_menu(centre(*edit));
    // With the text empty, Paste is the only entry enabled; choosing it puts "hello" back from the
    // clipboard.
    EXPECT_EQ(probe.enabled_entries(), (std::vector<std::u16string>{u"Paste"})) << "empty: nothing to select";
  }
  EXPECT_EQ(edit->text(), u"hello");
}

TEST_F(SelfEditing, TheStylusPlacesTheCaretSelectsByDraggingAndTakesAWordOnADoubleTap) {
  edit->set_text(u"one two");
  const platform::Rect box = edit->rect();
  const int y = box.top + box.height() / 2;
  // A tap at the left edge puts the caret at 0, and a release over the box reports an action.
  edit->on_left_down({box.left + 1, y}, false);
  edit->on_left_up({box.left + 1, y}, false);
  EXPECT_EQ(edit->editing().caret(), 0);
  EXPECT_EQ(controller.events.back(), "action edtName") << "a release over it";
  edit->on_left_down({box.left + 1, y}, false);
  // A drag from the left edge to the right edge selects all seven characters, with anchor 0 and
  // caret 7.
  edit->on_pointer_move({box.right - 2, y});
  edit->on_left_up({box.right - 2, y}, false);
  EXPECT_EQ(edit->editing().anchor(), 0);
  EXPECT_EQ(edit->editing().caret(), 7);
  // A double tap (true flag) inside "one" selects the word and the blank after it, 0..4.
  edit->on_left_down({box.left + 6, y}, true);
  edit->on_left_up({box.left + 6, y}, false);
  EXPECT_EQ(edit->editing().selection_start(), 0);
  EXPECT_EQ(edit->editing().selection_end(), 4) << "the word and the blank after it";
}

TEST_F(SelfEditing, ALongTextScrollsToKeepTheCaretInSightAndBack) {
  edit->take_focus();
  edit->on_text(u"a text far too long to fit into this little box at all");
  // Each pixel read draws the form. The scroll offset is read only after such a draw, and a
  // negative value means the text is shifted left.
  pixel(*form, inside(*edit));
  EXPECT_LT(edit->scroll_offset(), 0);
  chord(Key::home);
  pixel(*form, inside(*edit));
  EXPECT_EQ(edit->scroll_offset(), 0);
  chord(Key::end);
  pixel(*form, inside(*edit));
  const int scrolled = edit->scroll_offset();
  EXPECT_LT(scrolled, 0);
  edit->select_all();
  edit->on_text(u"short");
  pixel(*form, inside(*edit));
  EXPECT_EQ(edit->scroll_offset(), 0) << "shorter again: back to the start";
}

// 51,200 pasted characters: the box keeps its limit, cut between whole characters, and
// typing at the limit adds nothing; the end is still drawn in sight.
TEST_F(SelfEditing, APasteStopsAtTheBoxsLimit) {
  edit->take_focus();
  const Key v = letter_key('V');
  platform::set_clipboard_text(WString(51200, u'w'));
  EXPECT_TRUE(chord(v, true));
  // The paste is cut to EditText::limit characters, and typing at the limit adds nothing.
  EXPECT_EQ(edit->text().size(), static_cast<std::size_t>(EditText::limit));
  edit->on_text(u"x");
  EXPECT_EQ(edit->text().size(), static_cast<std::size_t>(EditText::limit));
  EXPECT_EQ(edit->text().back(), u'w');
  pixel(*form, inside(*edit));
  EXPECT_LT(edit->scroll_offset(), 0) << "the caret at the end is in sight";

  // One unit below the limit, the pasted character needs a two-unit surrogate pair. It does not
  // fit, so nothing is pasted rather than half a pair.
  edit->set_text(WString(EditText::limit - 1, u'w'));
  platform::set_clipboard_text(u"\U0001F3B5");
  chord(v, true);
  EXPECT_EQ(edit->text().size(), static_cast<std::size_t>(EditText::limit - 1)) << "half a pair is no character";
}

TEST_F(SelfEditing, FocusRaisesTheInputPanelAndShowsTheFocusedLookWithTheSelection) {
  edit->take_focus();
  // Taking the focus raises the input panel, and losing it lowers the panel again.
  EXPECT_EQ(platform::input_panel_preference(form->window()), platform::input_panel::up);
  edit->on_text(u"WWWW");
  chord(Key::home, false, true);
  const platform::Rect box = edit->rect();
  // The box's right end shows the NormalFocused colour. With a selection made by Shift+Home, the
  // start of the text shows the blue selection behind it.
  EXPECT_EQ(pixel(*form, {box.right - 3, box.bottom - 2}), template_grey) << "NormalFocused";
  EXPECT_EQ(pixel(*form, {box.left + scaled(4) + 3, box.bottom - 2}), blue) << "the selection behind the text";
  form->set_focus(nullptr);
  EXPECT_EQ(platform::input_panel_preference(form->window()), platform::input_panel::down);
  EXPECT_EQ(pixel(*form, {box.right - 3, box.bottom - 2}), other_grey) << "Normal";
}

// Of two boxes with their texts selected, only the one with the focus shows it; the
// other keeps its selection, unseen, for when the focus comes back.
TEST_F(SelfEditing, OnlyTheFocusedBoxShowsItsSelection) {
  for (ControlEdit* box : {edit, other}) {
    box->set_text(u"WWWW");
    box->select_all();
  }
  // This samples a point just inside the text area, scaled(4) in from the left, and tells whether
  // the selection blue is drawn there.
  const auto selected = [&](ControlEdit& box) {
    const platform::Rect r = box.rect();
    return pixel(*form, {r.left + scaled(4) + 3, r.bottom - 2}) == blue;
  };
  edit->take_focus();
  EXPECT_TRUE(selected(*edit));
  EXPECT_FALSE(selected(*other));
  other->take_focus();
  EXPECT_FALSE(selected(*edit)) << "the selection went with the focus";
  edit->take_focus();
  EXPECT_TRUE(selected(*edit)) << "and came back with it";
}

TEST_F(Edits, TheSkinMayNotSetWhatOnlyCodeSets) {
  // The skin sets properties for edtBad that only code may set. Building it records two boxes: the
  // first text mentions "Count Property {Readonly}", and the second is "PasswordChar" captioned
  // "Unsupported".
  ControlEdit bad(*form, u"edtBad");
  std::vector<WString> texts;
  for (const auto& box : boxes) texts.push_back(box.text);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(texts[0].find(u"Count Property {Readonly}"), WString::npos);
  EXPECT_EQ(texts[1], u"PasswordChar");
  EXPECT_EQ(boxes[1].caption, u"Unsupported");
}

// ---- the Smartphone's native partner ----------------------------------------------------

class NativeEdits : public Edits {
 protected:
  void SetUp() override {
    Edits::SetUp();
    if (!is_smartphone_device()) GTEST_SKIP() << "only a Smartphone's edit box is native";
    // The log is turned on so the tests can find the native box's focus and change messages in it.
    testing_support::enable_log();
    // The native window belongs to the partner and can be replaced when the box is rebuilt, so a
    // test that rebuilds must fetch it again.
    native = static_cast<ControlEditNativeImpl&>(edit->partner()).native_window();
  }
  platform::WindowHandle native;
};

TEST_F(NativeEdits, TheNativeBoxLiesOverTheControlAndTheControlFollowsItsText) {
  ASSERT_TRUE(native);
  EXPECT_FALSE(edit->self_editing());
  EXPECT_EQ(platform::window_parent(native), form->window());
  EXPECT_EQ(platform::window_rect(native), edit->rect());
  edit->set_rect({5, 7}, {100, 20});
  // A rect of {5, 7} and size {100, 20} puts the native window at left 5, top 7, right 105, bottom
  // 27.
  EXPECT_EQ(platform::window_rect(native), (platform::Rect{5, 7, 105, 27}));
  edit->set_input_mode(u"Numbers");
  EXPECT_EQ(platform::edit_input_mode(native), platform::input_mode::numbers);
  edit->set_text(u"abc");
  EXPECT_EQ(platform::window_caption(native), u"abc");
  // Moving the focus away and back gives the keyboard to the native window, and focusing it
  // selects all of its text.
  other->take_focus();
  edit->take_focus();
  pump();
  EXPECT_EQ(platform::focus_window(), native);
  const int before = controller.changes;
  display->inject_text(u"de");
  pump();
  EXPECT_EQ(platform::window_caption(native), u"de") << "the focus selected everything";
  EXPECT_EQ(edit->text(), u"de");
  // Typing "de" over the selected "abc" counts as two changes, one per injected character, and
  // each is copied back to the control.
  EXPECT_EQ(controller.changes, before + 2) << "every change is copied back";
  const std::string log = testing_support::newest_log_text();
  EXPECT_NE(log.find("ControlEditNativeImpl::on_en_change text="), std::string::npos);
  EXPECT_NE(log.find("ControlEditNativeImpl::WM_SETFOCUS from us"), std::string::npos);
}

// The screen turns: the box is rebuilt and its new native box has the keyboard, the
// text and the selection.
TEST_F(NativeEdits, ARebuiltNativeBoxOfTheFocusedControlTakesTheKeyboard) {
  edit->set_text(u"ring");
  edit->take_focus();
  edit->select(1, 3);
  pump();
  // load_properties rebuilds the native box, as happens when the screen turns. The new box must
  // take the keyboard with the text and the 1..3 selection intact.
  edit->load_properties();
  native = static_cast<ControlEditNativeImpl&>(edit->partner()).native_window();
  pump();
  EXPECT_EQ(platform::focus_window(), native);
  display->inject_text(u"o");
  pump();
  // Typing "o" over the selected "in" of "ring" gives "rog".
  EXPECT_EQ(edit->text(), u"rog") << "typing replaced the selection";
}

TEST_F(NativeEdits, OnlyTheFocusedNativeBoxShowsItsSelection) {
  const platform::Color selection = platform::make_shell_theme(platform::device_profile()).edit_selection;
  edit->set_text(u"WWWW");
  edit->take_focus();
  pump();
  edit->select(0, 4);
  pump();
  const platform::Rect box = edit->rect();
  // This point, an eighth of the way across and near the top, lies inside the selected "WWWW".
  const platform::Point in_selection{box.left + box.width() / 8, box.top + 2};
  EXPECT_EQ(pixel(*form, in_selection), selection);
  other->take_focus();
  pump();
  EXPECT_NE(pixel(*form, in_selection), selection) << "the selection went with the focus";
}

TEST_F(NativeEdits, KeysInTheNativeBoxReachTheFormAndMoveTheFocusOn) {
  edit->take_focus();
  pump();
  ASSERT_EQ(platform::focus_window(), native);
  // Down pressed in the native box reaches the form, which moves its focus to edtOther and takes
  // the keyboard away from the native window.
  key(platform::vk::down);
  EXPECT_EQ(form->focused(), other) << "Down moved the form's focus";
  EXPECT_NE(platform::focus_window(), native);
  const std::string log = testing_support::newest_log_text();
  EXPECT_NE(log.find("ControlEditNativeImpl::WM_KILLFOCUS to us"), std::string::npos);
}

}  // namespace
}  // namespace cadenzo::testing_forms
