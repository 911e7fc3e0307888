// The form window: modal loops, the OK and cancel lists, the title-bar OK button, the
// window layout by start position, tap-and-hold, painting, closing and the messages
// that become notifications.
#include <chrono>
#include <thread>

#include "base/log.h"
#include "base/registry_access.h"
#include "platform/shell/done_button.h"
#include "platform/system/utf.h"
#include "platform/window/focus.h"
#include "platform/window/message_queue.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window.h"
#include "scheduler/timer.h"
#include "skin/form_fixture.h"
#include "skin/form_impl.h"
#include "skin/screen_fit.h"
#include "support/fatal_check.h"

namespace cadenzo::testing_forms {
namespace {

using platform::Point;
using platform::Rect;

// A button as the form sees it: pressed for Enter and Escape, clicked for IDOK.
class RecordingButton : public PressableControl {
 public:
  // Code-only buttons get a fixed 20 by 20 rect here, so each has an extent of its own.
  RecordingButton(ControlContainer& owner, WStringView name) : PressableControl(owner, name, ControlMode::code_only) {
    set_rect({0, 0}, {20, 20});
  }
  // The form calls this for Enter and Escape; recording press and release separately shows both
  // halves of a key.
  void set_pressed_by_form(bool pressed) override { events.push_back(pressed ? "press" : "release"); }
  // This is reached through the window's IDOK command, as the title-bar test shows.
  void click_at_centre() override { events.push_back("click"); }
  std::vector<std::string> events;
};

// Calls a function once from the running message loop.
class Later : public TimerListener {
 public:
  // The timer starts in the body, after work_ and timer_ both exist. With the default 0 seconds,
  // the work runs on the first timer dispatch of whichever message loop is running, so the object
  // must outlive that loop.
  explicit Later(std::function<void()> work, double seconds = 0) : work_(std::move(work)), timer_(*this) {
    timer_.start(seconds);
  }
  void on_timer(Timer&) override { work_(); }

 private:
  std::function<void()> work_;
  Timer timer_;
};

// Each test gets a fresh controller, which forms built with &controller notify.
class FormWindow : public FormTest {
 protected:
  RecordingController controller;
};

// Registration order decides which button is used. hidden is first in the OK list but not visible,
// so first is pressed on the Enter down and released on the Enter up, and second is never touched.
TEST_F(FormWindow, EnterAndEscapePressTheFirstUsableButtonOfTheirList) {
  Form form(nullptr, skin.get(), u"frmChild", &controller);
  auto& hidden = form.make<RecordingButton>(u"hidden");
  auto& first = form.make<RecordingButton>(u"first");
  auto& second = form.make<RecordingButton>(u"second");
  auto& cancel = form.make<RecordingButton>(u"cancel");
  hidden.set_visible(false);
  for (auto* b : {&hidden, &first, &second}) form.add_ok_button(*b);
  form.add_cancel_button(cancel);
  EXPECT_TRUE(form.on_key_down(Key::enter));
  EXPECT_TRUE(form.on_key_up(Key::enter));
  EXPECT_EQ(first.events, (std::vector<std::string>{"press", "release"}));
  EXPECT_TRUE(second.events.empty()) << "only the first usable one";
  EXPECT_TRUE(hidden.events.empty());
  // Only a key down is sent for Escape, so cancel records only the press.
  EXPECT_TRUE(form.on_key_down(Key::esc));
  EXPECT_EQ(cancel.events, (std::vector<std::string>{"press"}));
  first.set_enabled(false);
  second.set_enabled(false);
  // With every OK button hidden or disabled, the key is left to the caller.
  EXPECT_FALSE(form.on_key_down(Key::enter)) << "no usable button: not handled";
  // The form made the button with make; deleting it directly must still unregister it.
  delete &cancel;
  EXPECT_TRUE(form.cancel_buttons().empty()) << "a destroyed button leaves the list";
}

// The implementation logs the list size after each register and unregister, so the log must run 1,
// 2, 1 and finally 0.
TEST_F(FormWindow, TheTitleBarOkButtonShowsWhileAnyOkButtonIsRegistered) {
  testing_support::enable_log();
  Form form(nullptr, skin.get(), u"frmChild", &controller);
  auto& a = form.make<RecordingButton>(u"a");
  auto& b = form.make<RecordingButton>(u"b");
  FormImpl& impl = form.impl();
  impl.register_button_ok(a);
  EXPECT_TRUE(platform::done_button_shown(form.window()));
  impl.register_button_ok(b);
  // Removing a while b stays keeps the list non-empty, so the done button must remain.
  impl.unregister_button_ok(a);
  EXPECT_TRUE(platform::done_button_shown(form.window())) << "hidden only when both are gone";
  a.set_visible(false);
  // send_message is handled before it returns, so b's events can be checked on the next line.
  platform::send_message(form.window(), platform::msg::command, platform::command_id::ok, 0);
  EXPECT_EQ(b.events, (std::vector<std::string>{"click"})) << "IDOK operates the first usable one";
  impl.unregister_button_ok(b);
  EXPECT_FALSE(platform::done_button_shown(form.window()));
  const std::string log = testing_support::newest_log_text();
  const std::string sizes =
      "FormImpl::register_button_ok size=1\nFormImpl::register_button_ok size=2\n"
      "FormImpl::register_button_ok size=1\n";
  EXPECT_NE(log.find(sizes), std::string::npos) << log;
  EXPECT_NE(log.find("FormImpl::window_proc WM_COMMAND IDOK\nButton found!!!\n"), std::string::npos);
  EXPECT_NE(log.find("FormImpl::register_button_ok size=0\n"), std::string::npos);
}

TEST_F(FormWindow, StartPositionsPlaceTheWindow) {
  // The expected work area comes from the current device profile: it starts below the bar, with
  // the size compute_work_area returns.
  const Rect work = [] {
    const auto s = platform::device_profile();
    const bool phone = s.kind == platform::DeviceKind::smartphone;
    const auto size = compute_work_area(phone, {s.screen_width, s.screen_height}, s.dpi);
    return Rect::from({0, bar_height(phone, {s.screen_width, s.screen_height}, s.dpi)}, size);
  }();
  // At scale 1 the expected form is 200 by 120; larger scales multiply both.
  const int w = scaled(200), h = scaled(120);
  // A parent that stays where it is put, even when activated again.
  Form parent(nullptr, skin.get(), u"frmStart6", nullptr);
  // frmStart6 leaves its window where it is set, so this rect stays the reference for the
  // parent-centred case.
  platform::set_window_rect(parent.window(), {10, 40, 10 + scaled(220), 40 + scaled(200)});
  // The digit in each form's name matches its case. 0 is the skin's own place, scaled. 1 centres
  // in the work area and 2 centres on the parent. 3 fills the work area, and 4 and 5 pin to its
  // top-left and bottom-right corners. At scale 1 with a 240-wide work area, case 1's left is
  // work.left + 20; case 2 gives left 10 + (220 − 200) / 2 = 20 and top 40 + (200 − 120) / 2 = 80.
  struct Case {
    const char16_t* form;
    Rect expected;
  } cases[] = {
      {u"frmStart0", Rect::from({scaled(7), scaled(9)}, {w, h})},
      {u"frmStart1", Rect::from({work.left + (work.width() - w) / 2, work.top + (work.height() - h) / 2}, {w, h})},
      {u"frmStart2", Rect::from({10 + (scaled(220) - w) / 2, 40 + (scaled(200) - h) / 2}, {w, h})},
      {u"frmStart3", work},
      {u"frmStart4", Rect::from({work.left, work.top}, {w, h})},
      {u"frmStart5", Rect::from({work.right - w, work.bottom - h}, {w, h})},
  };
  for (const auto& c : cases) {
    Form form(&parent, skin.get(), c.form, nullptr);
    EXPECT_EQ(platform::window_rect(form.window()), c.expected) << platform::utf16_to_utf8(c.form);
    // The form's own size follows the window it was laid out into.
    EXPECT_EQ(form.size(), (platform::Size{c.expected.width(), c.expected.height()})) << "the form follows its window";
  }
  Form unmoved(&parent, skin.get(), u"frmStart6", nullptr);
  const Rect before = platform::window_rect(unmoved.window());
  // The window is moved by hand and then laid out again. Start position 6 must keep the hand-set
  // rect, and first_layout() still reports true.
  platform::set_window_rect(unmoved.window(), {3, 4, 50, 60});
  unmoved.layout_window();
  EXPECT_EQ(platform::window_rect(unmoved.window()), (Rect{3, 4, 50, 60}))
      << "6 on one axis leaves both alone (it was " << before.left << "," << before.top << ")";
  EXPECT_TRUE(unmoved.first_layout());
}

// There are two nested modal loops. parent.do_modal runs open_child's work, which runs
// child.do_modal, whose loop runs close_child's work. The checks inside close_child see the state
// while the child is modal; those after child.do_modal see control handed back.
TEST_F(FormWindow, AModalChildDisablesTheOthersAndHandsBackToItsParent) {
  Form parent(nullptr, skin.get(), u"frmStart3", &controller);
  Form bystander(nullptr, skin.get(), u"frmStart4", nullptr);
  bool parent_enabled_inside = true, bystander_enabled_inside = true, child_was_modal = false;
  bool parent_enabled_after = false, parent_foreground_after = false;
  // This is declared outside the lambda, so the second Later exists for the rest of the test, past
  // the firing of its timer inside the child's loop.
  std::unique_ptr<Later> close_child;
  Later open_child([&] {
    Form child(&parent, skin.get(), u"frmChild", nullptr);
    close_child = std::make_unique<Later>([&] {
      parent_enabled_inside = platform::is_window_enabled(parent.window());
      // bystander is a separate top-level form, not the child's parent, yet it is disabled too.
      bystander_enabled_inside = platform::is_window_enabled(bystander.window());
      child_was_modal = Form::current_modal() == &child;
      child.close();
    });
    child.do_modal();
    parent_enabled_after = platform::is_window_enabled(parent.window());
    parent_foreground_after = platform::foreground_window() == parent.window();
    EXPECT_EQ(Form::current_modal(), &parent);
    // Closing the parent ends the outer loop, so parent.do_modal returns.
    parent.close();
  });
  parent.do_modal();
  EXPECT_TRUE(child_was_modal);
  EXPECT_FALSE(parent_enabled_inside);
  EXPECT_FALSE(bystander_enabled_inside);
  EXPECT_TRUE(parent_enabled_after);
  EXPECT_TRUE(parent_foreground_after);
  // After both loops end, the bystander is enabled again and no form is modal.
  EXPECT_TRUE(platform::is_window_enabled(bystander.window()));
  EXPECT_EQ(Form::current_modal(), nullptr);
  EXPECT_FALSE(parent.is_modal());
}

TEST_F(FormWindow, TheModalLoopLogsItsStepsAndEndsOnTheFormClosedMessage) {
  testing_support::enable_log();
  Form form(nullptr, skin.get(), u"frmChild", nullptr);
  // The form is closed from inside its own loop; without the Later, nothing would end do_modal.
  Later closing([&] { form.close(); });
  form.do_modal();
  EXPECT_FALSE(platform::is_window_visible(form.window()));
  const std::string log = testing_support::newest_log_text();
  // Each line is looked for anywhere in the log, not in order.
  for (const char* line : {" Form::do_modal: 1\n", " Form::do_modal: 2\n", " Form::do_modal: 3\n",
                           " WM_CLOSE received\n", "Form WM_CLOSE sent\n"}) {
    EXPECT_NE(log.find(line), std::string::npos) << line;
  }
}

TEST_F(FormWindow, ATapAndHoldIsARightClickOnlyOnControlsWithGestures) {
  Form form(nullptr, skin.get(), u"frmStart4", nullptr);
  // The first pump lets the new form be shown and settle before controls are added and the stylus
  // is used.
  pump();
  auto& plain = form.make<RecordingControl>(u"plain", ControlMode::code_only);
  auto& held = form.make<RecordingControl>(u"held", ControlMode::code_only);
  plain.set_rect({0, 0}, {40, 40});
  held.set_rect({50, 0}, {40, 40});
  // Only held has gestures set, so only it should read a held stylus as a right click.
  held.set_gestures(true);
  for (auto* control : {&plain, &held}) {
    press(form, centre(*control));  // recognition waits while the stylus stays down
    release(form, centre(*control));
  }
  // The plain control gets enter, down, up and leave. The gesture control gets right down and
  // right up in place of down and up, and no leave in this sequence.
  EXPECT_EQ(plain.events, (std::vector<std::string>{"enter", "down", "up", "leave"}));
  EXPECT_EQ(held.events, (std::vector<std::string>{"enter", "right down", "right up"}));
}

TEST_F(FormWindow, PaintingDrawsTheBackgroundAndOnlyTheDirtyRegionAgain) {
  Form form(nullptr, skin.get(), u"frmButtons", nullptr);
  pump();
  // pixel pumps first, so the form has painted its background before the point is read.
  EXPECT_EQ(pixel(form, {scaled(5), scaled(250)}), platform::rgb(0x10, 0x20, 0x30)) << "the form's background";
  EXPECT_TRUE(form.impl().dirty_region().empty());
  auto& control = form.make<RecordingControl>(u"probe", ControlMode::code_only);
  // Adding a control marks exactly its new rect dirty: a 4 by 4 square at scaled(5), so (5, 5, 9,
  // 9) at scale 1.
  control.set_rect({scaled(5), scaled(5)}, {4, 4});
  EXPECT_EQ(form.impl().dirty_region(), (Rect{scaled(5), scaled(5), scaled(5) + 4, scaled(5) + 4}));
  // Pumping lets the paint happen, which must empty the dirty region again.
  pump();
  EXPECT_TRUE(form.impl().dirty_region().empty());
  EXPECT_TRUE(form.impl().back_buffer() != nullptr);
}

TEST_F(FormWindow, WithFlickerSetThereIsNoBackBuffer) {
  // The value is read when the form is built. It is set back to 0 right after construction, yet
  // the form still has no back buffer, and later tests see 0.
  reg_write_dword(program_registry_key, u"Flicker", 1);
  Form form(nullptr, skin.get(), u"frmButtons", nullptr);
  reg_write_dword(program_registry_key, u"Flicker", 0);
  // Without a back buffer, the background is still painted.
  EXPECT_EQ(pixel(form, {scaled(5), scaled(250)}), platform::rgb(0x10, 0x20, 0x30));
  EXPECT_EQ(form.impl().back_buffer(), nullptr);
}

TEST_F(FormWindow, WindowMessagesBecomeNotifications) {
  Form form(nullptr, skin.get(), u"frmChild", &controller);
  // The setting-change message with this wParam and the form's own settings message both turn into
  // the same command.
  platform::send_message(form.window(), platform::msg::setting_change, 0x3002, 0);
  platform::send_message(form.window(), form_message::settings_changed, 47, 0);
  EXPECT_EQ(controller.commands, (std::vector<WString>{u"#ScreenResolution#", u"#ScreenResolution#"}));
  // note writes the event name, a space and the sender's name; with no sender the name is empty,
  // leaving "command ".
  EXPECT_EQ(controller.events[0], "command ") << "the form's window sends it: no sender";

  const WString text = u"--open song.mp3";
  // CopyData's size is in bytes, two per UTF-16 unit: 15 units give 30.
  platform::CopyData data{0, static_cast<std::uint32_t>(2 * text.size()), text.data()};
  platform::send_message(form.window(), platform::msg::copy_data, 0, reinterpret_cast<platform::LParam>(&data));
  // send_message has already handled the hand-over. Hiding the window now means only something it
  // queued can show the form again once the queue is pumped.
  platform::show_window(form.window(), false);
  pump();
  EXPECT_TRUE(platform::is_window_visible(form.window())) << "a hand-over brings the form forward";
}

TEST_F(FormWindow, KeysReachTheFocusedControlAsProgramKeys) {
  Form form(nullptr, skin.get(), u"frmStart4", nullptr);
  auto& control = form.make<RecordingControl>(u"keys", ControlMode::code_only);
  control.set_rect({0, 0}, {10, 10});
  // takes_keys makes on_key_down report the key as handled.
  control.takes_keys = true;
  form.set_focus(&control);
  // On a Pocket PC keys are paired with their characters by the modal loop.
  control.on_key = [&](Key k) {
    if (k == Key::a) form.close();
  };
  // If the A never arrives, the loop still ends after 5 seconds, and the event check fails instead
  // of the test hanging.
  Later give_up([&] { form.close(); }, 5.0);
  // The keys are injected before the loop starts; the modal loop is what dispatches them.
  for (auto vk : {platform::vk::right, platform::vk::letter_a}) {
    display->inject_key(vk, true);
    display->inject_key(vk, false);
  }
  form.do_modal();
  EXPECT_EQ(control.events, (std::vector<std::string>{"key Right", "key A"}));
}

// A control that may take typed characters as well as keys.
class TypingControl : public RecordingControl {
 public:
  using RecordingControl::RecordingControl;
  // The return value tells the form whether the control took the character.
  bool on_text(WStringView text) override {
    events.push_back("text " + platform::utf16_to_utf8(text));
    return takes_text;
  }
  bool takes_text = false;
};

// A Pocket PC's loop pairs a key with the character it typed and offers the character
// first; a Smartphone's window passes both on as they come. Control characters are
// never text.
TEST_F(FormWindow, TypedCharactersMeetTheirKeysAsTheDeviceFlavourWants) {
  // Each case pairs takes_text with the events expected on each device. On a pocket_pc device, a
  // character the control takes swallows its key (first case), and a refused one is followed by
  // its key (second). Enter's "\r" is a control character, so only its key arrives, and Z has no
  // text at all. A smartphone gets the same list either way.
  struct Case {
    bool takes_text;
    std::vector<std::string> pocket_pc, smartphone;
  };
  const std::vector<std::string> smartphone{"key A", "text a", "key Enter", "key Z"};
  for (const Case& c : {Case{true, {"text a", "key Enter", "key Z"}, smartphone},
                        Case{false, {"text a", "key A", "key Enter", "key Z"}, smartphone}}) {
    SCOPED_TRACE(c.takes_text ? "the control takes text" : "the control takes no text");
    Form form(nullptr, skin.get(), u"frmStart4", nullptr);
    auto& control = form.make<TypingControl>(u"keys", ControlMode::code_only);
    control.set_rect({0, 0}, {10, 10});
    control.takes_text = c.takes_text;
    form.set_focus(&control);
    control.on_key = [&](Key k) {
      if (k == Key::z) form.close();
    };
    Later give_up([&] { form.close(); }, 5.0);
    const std::pair<std::uint32_t, std::u16string> typed[] = {
        {platform::vk::letter_a, u"a"}, {platform::vk::enter, u"\r"}, {platform::vk::letter_a + 25, u""}};
    for (const auto& [vk, text] : typed) {
      display->inject_key(vk, true);
      // Text goes between the key's down and up, as a key that types a character would send it.
      if (!text.empty()) display->inject_text(text);
      display->inject_key(vk, false);
    }
    form.do_modal();
    // The device kind is fixed for the process, so one list applies to the whole run.
    EXPECT_EQ(control.events, is_smartphone_device() ? c.smartphone : c.pocket_pc);
  }
}

// Characters that arrive without a key (the input panel, an input method) are text only:
// "(" , "'" and "." share their codes with Down, Right and Delete, and must not act as
// those keys, whether the control takes text or not. A lone control character is its key.
TEST_F(FormWindow, CharactersWithoutTheirKeysAreNeverReadAsKeys) {
  for (const bool takes_text : {true, false}) {
    SCOPED_TRACE(takes_text ? "the control takes text" : "the control takes no text");
    Form form(nullptr, skin.get(), u"frmStart4", nullptr);
    auto& control = form.make<TypingControl>(u"keys", ControlMode::code_only);
    control.set_rect({0, 0}, {10, 10});
    control.takes_text = takes_text;
    form.set_focus(&control);
    control.on_key = [&](Key k) {
      if (k == Key::z) form.close();
    };
    Later give_up([&] { form.close(); }, 5.0);
    // "\r" arrives without a key. The expected lists show it becomes Enter on a pocket_pc device
    // and yields nothing on a smartphone, while the three punctuation characters arrive as text
    // only on both.
    display->inject_text(u"('.\r");
    // Z is the one real key; its on_key check ends the loop.
    display->inject_key(platform::vk::letter_a + 25, true);
    display->inject_key(platform::vk::letter_a + 25, false);
    form.do_modal();
    // The same list is expected whether or not the control takes text.
    const std::vector<std::string> expected =
        is_smartphone_device() ? std::vector<std::string>{"text (", "text '", "text .", "key Z"}
                               : std::vector<std::string>{"text (", "text '", "text .", "key Enter", "key Z"};
    EXPECT_EQ(control.events, expected);
  }
}

// On a Smartphone the form logs where the focus came from and went to: one of its own
// windows, or another program's.
TEST_F(FormWindow, OnASmartphoneFocusChangesAreLoggedWithTheirOtherSide) {
  // Other device kinds skip the test.
  if (!is_smartphone_device()) GTEST_SKIP() << "only a Smartphone's form logs focus changes";
  testing_support::enable_log();
  Form form(nullptr, skin.get(), u"frmChild", nullptr);
  // One window class with the default procedure gives two probes: own is a child of the form, and
  // stranger is a top-level window with no parent.
  platform::register_window_class({u"FocusProbe", 0, platform::default_window_procedure});
  const auto own = platform::create_window(
      {u"FocusProbe", u"", platform::window_style::child | platform::window_style::visible, form.window()});
  const auto stranger = platform::create_window({u"FocusProbe", u"", platform::window_style::visible, {}});
  // Focus starts on the form, so the first change in the loop is away from it.
  platform::set_focus(form.window());
  // Only log text written after this length is checked.
  const std::size_t before = testing_support::newest_log_text().size();
  // Focus goes form to own, own back to form, form to stranger, and stranger back to form. That
  // gives the form two kill-focus and two set-focus events, each naming the other window and its
  // parent.
  for (auto window : {own, form.window(), stranger, form.window()}) platform::set_focus(window);
  const std::string log = testing_support::newest_log_text().substr(before);
  auto id = [](platform::WindowHandle window) { return std::to_string(window.value); };
  const std::string ours = "hwnd=" + id(form.window());
  // stranger's parent prints as 0, and the form reports it as another program's window.
  const std::string lines[] = {
      "WM_KILLFOCUS " + ours + " new_hwnd=" + id(own) + " par=" + id(form.window()) + "\nWM_KILLFOCUS to us\n",
      "WM_SETFOCUS " + ours + " old_hwnd=" + id(own) + " par=" + id(form.window()) + "\nWM_SETFOCUS from us\n",
      "WM_KILLFOCUS " + ours + " new_hwnd=" + id(stranger) + " par=0\nWM_KILLFOCUS to another app\n",
      "WM_SETFOCUS " + ours + " old_hwnd=" + id(stranger) + " par=0\nWM_SETFOCUS from another app\n"};
  // Each search starts where the previous line was found, so the lines must appear in this order.
  std::size_t from = 0;  // in the order of the changes
  for (const auto& line : lines) {
    from = log.find(line, from);
    ASSERT_NE(from, std::string::npos) << line << "\nin:\n" << log;
  }
  // stranger belongs to no form, so the test destroys it itself.
  platform::destroy_window(stranger);
}

TEST_F(FormWindow, OneMainMenuPerForm) {
  Form form(nullptr, skin.get(), u"frmChild", nullptr);
  auto& menu = form.make<RecordingControl>(u"MenuMain", ControlMode::code_only);
  auto& other = form.make<RecordingControl>(u"other", ControlMode::code_only);
  // A form holds at most one main menu.
  form.register_menu_main(menu);
  EXPECT_EQ(form.menu_main(), &menu);
  // EXPECT_FATAL checks that the call fails with this message, reported from this function.
  EXPECT_FATAL(form.register_menu_main(other), "Menu main is already exists", "Form::register_menu_main");
  EXPECT_FATAL(form.unregister_menu_main(other), "Menus do not match", "Form::unregister_menu_main");
  // Unregistering the registered menu clears the slot.
  form.unregister_menu_main(menu);
  EXPECT_EQ(form.menu_main(), nullptr);
}

}  // namespace
}  // namespace cadenzo::testing_forms
