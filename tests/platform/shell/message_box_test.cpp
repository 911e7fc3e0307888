// Message boxes: answers through keys and the stylus, the owner while the box is up,
// the layout and what is drawn.
#include "platform/shell/message_box.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/shell/message_box_view.h"
#include "platform/shell/shell_fixture.h"
#include "platform/window/virtual_keys.h"

namespace cadenzo::platform::testing_shell {
namespace {

// A yes/no box with a warning icon; several tests below read its second button as No, and Enter on
// it answers Yes.
constexpr auto question = message_box_style::yes_no | message_box_style::icon_exclamation;

class MessageBoxTest : public ShellTest {
 protected:
  // Each test starts with one shown, painted owner that fills the work area, and with an empty
  // journal, so the enable messages a box sends the owner are the only ones in it.
  void SetUp() override {
    ShellTest::SetUp();
    owner = make_window(work_area(), rgb(200, 200, 200));
    pump();
    journal.clear();
  }
  // A full key stroke, down then up, queued on the display before message_box is called; the box's
  // own loop reads it later.
  void press(std::uint32_t key) {
    display->inject_key(key, true);
    display->inject_key(key, false);
  }
  // Lays out the box for this text and caption on the current screen without showing it, so taps
  // and pixel checks can aim at its parts.
  MessageBoxLayout layout(std::uint32_t style) const {
    return layout_message_box(shell->theme(), u"Text", u"Caption", style, shell->screen_rect());
  }
  WindowHandle owner;
};

TEST_F(MessageBoxTest, KeysAnswerTheBox) {
  struct Case {
    std::vector<std::uint32_t> keys;
    std::uint32_t style;
    int answer;
  } cases[] = {
      {{vk::enter}, message_box_style::ok, command_id::ok},
      {{vk::escape}, message_box_style::ok, command_id::ok},
      {{vk::enter}, question, command_id::yes},
      {{vk::right, vk::enter}, question, command_id::no},
      {{vk::letter_a + ('N' - 'A')}, question, command_id::no},
      {{vk::letter_a + ('Y' - 'A')}, question, command_id::yes},
      {{vk::escape}, question, command_id::no},
      {{vk::f1 + 1}, question, command_id::no},  // the right soft key
  };
  // Each case queues its keys, then opens a box that reads them. With a yes/no box, Enter picks
  // Yes, Right moves the focus to No first, and Escape answers No. With a lone OK button, Escape
  // still answers OK.
  for (const auto& c : cases) {
    for (auto key : c.keys) press(key);
    // On failure the first key is printed to tell the cases apart.
    EXPECT_EQ(message_box(owner, u"Text", u"Caption", c.style), c.answer) << c.keys.front();
  }
}

TEST_F(MessageBoxTest, ATapOnAButtonAnswersAndTheOwnerWaitsMeanwhile) {
  // All three taps are queued before the box opens, and the first two must be ignored, so No can
  // come only from the third, three pixels inside the No button.
  const auto l = layout(question);
  ASSERT_EQ(l.buttons.size(), 2u);
  const Rect no = l.buttons[1];
  display->inject_tap({l.frame.left + 2, l.frame.bottom - 2});  // in the box, on no button
  display->inject_tap({5, 5});                                  // outside the box
  display->inject_tap({no.left + 3, no.top + 3});
  bool owner_enabled_during = true;
  // Runs while the box is up, the only time the owner is seen disabled; once the call returns, the
  // owner must be enabled again.
  display->run_on_ui_thread([&] { owner_enabled_during = is_window_enabled(owner); });
  EXPECT_EQ(message_box(owner, u"Text", u"Caption", question), command_id::no);
  EXPECT_FALSE(owner_enabled_during);
  EXPECT_TRUE(is_window_enabled(owner));
  // The owner is told twice, in this order: wparam 0 as the box opens, then 1 as it closes.
  const auto enables = received(owner, msg::enable);
  ASSERT_EQ(enables.size(), 2u);
  EXPECT_EQ(enables[0].wparam, 0u);
  EXPECT_EQ(enables[1].wparam, 1u);
}

// What the search for a running copy of the program looks for.
std::vector<WindowHandle> dialogs_captioned(std::u16string_view caption) {
  // Keeps top-level windows of class Dialog with exactly this caption; a child window with the
  // same caption is not counted.
  std::vector<WindowHandle> found;
  enumerate_windows([&](WindowHandle window) {
    if (window_class_name(window) == u"Dialog" && window_caption(window) == caption && !window_parent(window)) {
      found.push_back(window);
    }
    // The callback returns true for every window, whether or not it matched.
    return true;
  });
  return found;
}

TEST_F(MessageBoxTest, WhileItShowsTheBoxIsATopLevelDialogWithItsCaption) {
  std::size_t during = 0;
  // Counted from inside the box's loop; once the box has answered, no window with this caption may
  // remain.
  display->run_on_ui_thread([&] { during = dialogs_captioned(u"Skin trouble").size(); });
  press(vk::enter);
  EXPECT_EQ(message_box(owner, u"Text", u"Skin trouble", message_box_style::ok), command_id::ok);
  EXPECT_EQ(during, 1u);
  EXPECT_TRUE(dialogs_captioned(u"Skin trouble").empty());
}

TEST_F(MessageBoxTest, AQuitMessageClosesTheBoxAndIsKeptForTheOuterLoop) {
  // The quit is posted before the box opens, so its loop meets it first. The box closes with No,
  // the answer Escape also gives, and the quit is left for the caller's loop with its code 3.
  post_quit_message(3);
  EXPECT_EQ(message_box(owner, u"Text", u"Caption", question), command_id::no);
  Message m;
  ASSERT_TRUE(peek_message(m, {}, true));
  EXPECT_EQ(m.id, msg::quit);
  EXPECT_EQ(m.wparam, 3u);
}

TEST_F(MessageBoxTest, TheBoxIsDrawnOverEverything) {
  const auto l = layout(message_box_style::ok | message_box_style::icon_exclamation);
  Bitmap seen;
  // compose() runs while the box is shown, so the bitmap holds the box drawn over the owner and
  // the bars; the Enter queued next then closes it.
  display->run_on_ui_thread([&] { seen = shell->compose(); });
  press(vk::enter);
  message_box(owner, u"Text", u"Caption", message_box_style::ok | message_box_style::icon_exclamation);
  ASSERT_FALSE(seen.empty());
  const auto& theme = shell->theme();
  // The frame's left edge at mid-height is its border line, and the caption bar's right end is in
  // the navigation bar colour.
  EXPECT_EQ(seen.pixel(l.frame.left, l.frame.top + l.frame.height() / 2), theme.border);
  EXPECT_EQ(seen.pixel(l.caption_bar.right - 2, l.caption_bar.top + 2), theme.nav_background);
  const Rect icon = l.icon;
  ASSERT_FALSE(icon.empty());
  EXPECT_EQ(seen.pixel(icon.left + icon.width() / 2 - icon.width() / 5, icon.top + icon.height() * 3 / 4),
            rgb(255, 204, 0))
      << "the yellow of the warning sign";
  const Rect ok = l.buttons[0];
  // The button's left edge is border, and a point 3 pixels in is its face.
  EXPECT_EQ(seen.pixel(ok.left, ok.top + ok.height() / 2), theme.border);
  EXPECT_EQ(seen.pixel(ok.left + 3, ok.top + 3), theme.button_face);
  // Without an icon the text starts further left.
  EXPECT_LT(layout(message_box_style::ok).text.left, l.text.left);
}

// A skin's style: its colours, and rounded buttons with the focused one ringed.
TEST_F(MessageBoxTest, ASkinsStyleGivesItsColoursAndRoundedButtons) {
  // The skin's colours are optional values, read back below with *.
  ShellSkinStyle style;
  style.box_border = rgb(211, 220, 227);
  style.button_face = rgb(30, 107, 134);
  style.button_focus = rgb(202, 130, 53);
  style.button_radius_at_96 = 6;
  shell->set_skin_style(style);
  const auto l = layout(message_box_style::ok);
  Bitmap seen;
  display->run_on_ui_thread([&] { seen = shell->compose(); });
  press(vk::enter);
  message_box(owner, u"Text", u"Caption", message_box_style::ok);
  // Puts the default skin style back once the box has closed.
  shell->set_skin_style({});
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.pixel(l.frame.left, l.frame.top + l.frame.height() / 2), *style.box_border);
  const Rect ok = l.buttons[0];
  const int middle = ok.top + ok.height() / 2;
  // On the focused OK button, the left edge at mid-height is the ring and a point a quarter of its
  // height above the middle is face. The top-left pixel is not ring, because button_radius_at_96
  // rounds that corner.
  EXPECT_EQ(seen.pixel(ok.left, middle), *style.button_focus) << "the focused button's ring";
  EXPECT_EQ(seen.pixel(ok.left + ok.width() / 2, middle - ok.height() / 4), *style.button_face);
  EXPECT_NE(seen.pixel(ok.left, ok.top), *style.button_focus) << "a rounded corner";
}

// However long the text and small the screen, the box and its buttons stay on it: the
// icon gives up its column first, then the text scrolls. None of it is lost.
TEST_F(MessageBoxTest, ALongTextOnASmallScreenKeepsTheButtonsInSightAndScrolls) {
  const std::u16string text =
      u"This file cannot be played. Choose an MP3, WAV, Ogg Vorbis, Opus, FLAC, M4A (AAC or ALAC) or Musepack file.";
  const auto style = message_box_style::ok | message_box_style::icon_exclamation;
  const auto& theme = shell->theme();
  // Four copies joined by blanks; the last case uses two of these, eight copies in all, to force
  // scrolling on the small screen.
  const std::u16string four_times = text + u" " + text + u" " + text + u" " + text;
  struct Case {
    Rect screen;
    std::u16string text;
    std::optional<bool> icon, scrolls;  // unset: whatever fits
  } cases[] = {
      {{0, 0, 480, 640}, text, true, false},
      {{0, 0, 176, 220}, text, {}, {}},
      {{0, 0, 220, 176}, text, {}, {}},
      {{0, 0, 176, 220}, four_times + u" " + four_times, false, true},
  };
  // Each case must keep the frame on its screen and its one button inside the frame.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen.width());
    const auto l = layout_message_box(theme, c.text, u"Cadenzo", style, c.screen);
    EXPECT_GE(l.frame.top, c.screen.top);
    EXPECT_LE(l.frame.bottom, c.screen.bottom);
    ASSERT_EQ(l.buttons.size(), 1u);
    EXPECT_LE(l.buttons[0].bottom, l.frame.bottom);
    std::u16string joined;
    // Joining lines with single blanks gives back the text only if wrapping breaks at blanks and
    // drops just the blank it breaks on; this text has no line ends.
    for (const auto& line : l.lines) joined += (joined.empty() ? u"" : u" ") + line;
    EXPECT_EQ(joined, c.text) << "the whole text is kept";
    // visible_lines whole lines must fit the text area's height. The text scrolls exactly when
    // fewer lines are visible than laid out, and only then is there a scroll bar.
    EXPECT_LE(l.visible_lines * theme.font->line_height(), l.text.height());
    const bool scrolls = l.visible_lines < static_cast<int>(l.lines.size());
    EXPECT_EQ(!l.scroll_bar.empty(), scrolls);
    if (scrolls) {
      EXPECT_TRUE(l.icon.empty()) << "the icon goes before the text scrolls";
      EXPECT_LE(l.text.right, l.scroll_bar.left) << "the bar lies beside the text";
      EXPECT_LE(l.scroll_bar.right, l.frame.right);
    }
    // The two 176-pixel screens, upright and turned, leave icon and scrolling unset, so only the
    // general rules apply to them. The 480 by 640 screen must keep the icon without scrolling, and
    // the eightfold text must drop the icon and scroll.
    if (c.icon) {
      EXPECT_EQ(!l.icon.empty(), *c.icon);
    }
    if (c.scrolls) {
      EXPECT_EQ(scrolls, *c.scrolls);
    }
  }
}

TEST_F(MessageBoxTest, KeysTheStylusAndItsBarScrollALongText) {
  std::u16string text = u"Line";
  // 41 lines, each ended by a line feed, which the small screen cannot show at once.
  for (int i = 0; i < 40; ++i) text += u"\nLine";
  // The view is driven directly, without a message loop, so each action's effect on first_line()
  // can be read at once.
  MessageBoxView view(shell->theme(), text, u"Cadenzo", message_box_style::ok, {0, 0, 176, 220});
  const auto& l = view.layout();
  ASSERT_FALSE(l.scroll_bar.empty());
  // With N lines and V visible, the last page starts at N - V, and paging moves V - 1 lines, as
  // the steps below expect.
  const int last_first = static_cast<int>(l.lines.size()) - l.visible_lines;
  const int page = l.visible_lines - 1;
  const int line = shell->theme().font->line_height();
  // Once the view has moved down a page, the bar's bottom row lies below the thumb and its top row
  // above it.
  const Point bar_bottom{l.scroll_bar.left + 1, l.scroll_bar.bottom - 1};
  const Point bar_top{l.scroll_bar.left + 1, l.scroll_bar.top};
  const Point text_middle{l.text.left + 5, l.text.top + l.text.height() / 2};
  struct Step {
    const char* what;
    std::function<void()> act;
    int first;
  } steps[] = {
      {"Up at the top stays", [&] { view.key(vk::up, true); }, 0},
      {"Down", [&] { view.key(vk::down, true); }, 1},
      {"Page Down", [&] { view.key(vk::next, true); }, 1 + page},
      {"a tap below the thumb", [&] { view.pointer(PointerAction::down, bar_bottom); }, 1 + 2 * page},
      {"a tap above it", [&] { view.pointer(PointerAction::down, bar_top); }, 1 + page},
      {"the text dragged up two lines",
       [&] {
         // The tap above the thumb left the stylus down, so it is lifted before the drag starts.
         view.pointer(PointerAction::up, bar_top);
         view.pointer(PointerAction::down, text_middle);
         // Dragging the text up two line heights scrolls down two lines, from 1 + page to 3 +
         // page.
         view.pointer(PointerAction::move, {text_middle.x, text_middle.y - 2 * line});
         view.pointer(PointerAction::up, {text_middle.x, text_middle.y - 2 * line});
       },
       3 + page},
      {"Page Down past the end stops at the last page",
       [&] {
         // One Page Down per line is more than enough to pass the end; first_line must stop at
         // last_first.
         for (std::size_t i = 0; i < l.lines.size(); ++i) view.key(vk::next, true);
       },
       last_first},
      {"Page Up", [&] { view.key(vk::prior, true); }, last_first - page},
  };
  for (const auto& step : steps) {
    step.act();
    EXPECT_EQ(view.first_line(), step.first) << step.what;
  }
  EXPECT_FALSE(view.finished()) << "scrolling answers nothing";
  view.key(vk::enter, true);
  EXPECT_EQ(view.result(), command_id::ok);
}

TEST(WrapTextTest, LinesBreakAtBlanksAndLineEnds) {
  // A monospaced font, so the width of one x times a column count is a width that holds exactly
  // that many characters.
  auto font = GlyphFont::create({u"DejaVu Sans Mono", -10, 400, false, false});
  ASSERT_TRUE(font);
  const int ch = font->measure(u"x").width;
  struct Case {
    std::u16string text;
    int columns;
    std::vector<std::u16string> lines;
  } cases[] = {
      {u"one two three", 7, {u"one two", u"three"}}, {u"one\ntwo", 20, {u"one", u"two"}},
      {u"abcdefghij", 4, {u"abcd", u"efgh", u"ij"}}, {u"", 5, {u""}},
      {u"a\r\n\nb", 5, {u"a", u"", u"b"}},
  };
  // At 7 columns "one two three" breaks at its second blank into "one two" and "three". A word
  // longer than the width is cut every 4 characters. Empty text is one empty line. CR LF counts as
  // a single line end, so "a\r\n\nb" gives a, an empty line, then b.
  for (const auto& c : cases) EXPECT_EQ(wrap_text(font.get(), c.text, c.columns * ch), c.lines);
}

}  // namespace
}  // namespace cadenzo::platform::testing_shell
