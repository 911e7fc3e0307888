// Buttons: presses by stylus, Enter and the form; looks; hit testing; the behaviours
// each action gets on each kind of device.
#include "controls/control_button.h"
#include "controls/install_controls.h"
#include "platform/shell/done_button.h"
#include "platform/system/utf.h"
#include "platform/window/virtual_keys.h"
#include "skin/form_fixture.h"
#include "skin/form_impl.h"

namespace cadenzo::testing_forms {
namespace {

using platform::Point;

// The pixel colours the test skin gives a button's normal, pressed, disabled and focus looks; the
// state test reads them from inside the button.
constexpr platform::Color normal_blue = platform::rgb(0x30, 0x50, 0xA0);
constexpr platform::Color pressed_red = platform::rgb(0xA0, 0x50, 0x30);
constexpr platform::Color disabled_grey = platform::rgb(0x80, 0x80, 0x80);
constexpr platform::Color focus_yellow = platform::rgb(0xE0, 0xE0, 0x00);

class Buttons : public FormTest {
 protected:
  // The base SetUp runs first because the form is built on skin.get(), and install_controls comes
  // before any control is made.
  void SetUp() override {
    FormTest::SetUp();
    install_controls();
    form = std::make_unique<Form>(nullptr, skin.get(), u"frmButtons", &controller);
  }
  // The form is destroyed first, while the skin and controller it was built with still exist.
  void TearDown() override {
    form.reset();
    FormTest::TearDown();
  }
  // A button that every device draws and that takes the focus.
  ControlButton& plain() { return form->make<ControlButton>(u"btnPlain"); }
  // Records what the form reports as strings such as "state btnPlain" and "action btnPlain", and
  // keeps commands passed on to it in a separate list.
  RecordingController controller;
  std::unique_ptr<Form> form;
};

// A tap gives two state changes (down and up) and then the action. Releasing 5 pixels past the
// right edge still gives both state changes, but no click.
TEST_F(Buttons, AStylusPressClicksOnlyWhenReleasedInside) {
  auto& button = plain();
  tap(*form, centre(button));
  EXPECT_EQ(controller.events, (std::vector<std::string>{"state btnPlain", "state btnPlain", "action btnPlain"}));
  controller.events.clear();
  press(*form, centre(button));
  release(*form, {button.rect().right + 5, centre(button).y});
  EXPECT_EQ(controller.events, (std::vector<std::string>{"state btnPlain", "state btnPlain"}))
      << "dragged out: no click";
}

// The stylus and the Enter key each hold the press. Letting go of the stylus first leaves the
// key's press in place, so the click comes only with the key-up.
TEST_F(Buttons, APressHeldByTheStylusAndEnterClicksWhenTheLastLetsGo) {
  auto& button = plain();
  form->set_active(true);
  button.on_left_down(centre(button), false);
  EXPECT_TRUE(button.on_key_down(Key::enter));
  button.on_left_up(centre(button), false);
  EXPECT_TRUE(button.is_pressed()) << "the key press remains";
  EXPECT_EQ(std::count(controller.events.begin(), controller.events.end(), "action btnPlain"), 0);
  EXPECT_TRUE(button.on_key_up(Key::enter));
  EXPECT_EQ(controller.events.back(), "action btnPlain");
  EXPECT_FALSE(button.on_key_down(Key::space)) << "other keys are not the button's";
}

// Once the focus is gone, a later Enter key-up does not click, because the press it began was
// dropped.
TEST_F(Buttons, LosingTheFocusDropsTheKeyPress) {
  auto& button = plain();
  button.on_key_down(Key::enter);
  button.on_focus_out();
  EXPECT_FALSE(button.is_pressed());
  button.on_key_up(Key::enter);
  EXPECT_EQ(std::count(controller.events.begin(), controller.events.end(), "action btnPlain"), 0);
}

// After add_ok_button the form sends Enter to the button. Disabling the button and pressing and
// releasing it by the form leaves the count of actions at 1.
TEST_F(Buttons, TheFormPressesAndReleasesForEnter) {
  auto& button = plain();
  form->add_ok_button(button);
  EXPECT_TRUE(form->on_key_down(Key::enter));
  EXPECT_TRUE(button.is_pressed());
  EXPECT_TRUE(form->on_key_up(Key::enter));
  EXPECT_EQ(controller.events.back(), "action btnPlain");
  button.set_enabled(false);
  button.set_pressed_by_form(true);
  button.set_pressed_by_form(false);
  EXPECT_EQ(std::count(controller.events.begin(), controller.events.end(), "action btnPlain"), 1)
      << "a disabled button is not clicked";
}

// A command whose text equals the button's name clicks it. Any other text goes on to the
// controller's command list, not its events.
TEST_F(Buttons, ACommandNamedLikeTheButtonClicksIt) {
  auto& button = plain();
  button.on_command(nullptr, u"btnPlain");
  EXPECT_EQ(controller.events, (std::vector<std::string>{"action btnPlain"}));
  button.on_command(nullptr, u"Other");
  EXPECT_EQ(controller.commands, (std::vector<WString>{u"Other"})) << "other commands go on to the form";
}

// position() is the top-left corner, which is transparent in the look. A point scaled(3) inside is
// hit, and the right edge five scaled units down is not.
TEST_F(Buttons, TransparentCornersOfTheLookAreNotHit) {
  auto& button = plain();
  const Point corner = button.position();
  EXPECT_FALSE(button.hit_test(corner));
  EXPECT_TRUE(button.hit_test(inside(button, scaled(3))));
  EXPECT_FALSE(button.hit_test({button.rect().right, corner.y + scaled(5)}));
}

// pump() runs first so the form has been drawn before any pixel is read. The pointer moving over
// the centre of the disabled button must not change its grey.
TEST_F(Buttons, EachStateHasItsLookAndADisabledButtonStaysDisabledWhenHovered) {
  auto& button = plain();
  pump();
  const Point in = inside(button, scaled(4));
  EXPECT_EQ(pixel(*form, in), normal_blue);
  press(*form, centre(button));
  EXPECT_EQ(pixel(*form, in), pressed_red);
  release(*form, {button.rect().right + 5, centre(button).y});
  button.set_enabled(false);
  form->on_pointer_move(centre(button));
  EXPECT_EQ(pixel(*form, in), disabled_grey);
  button.set_enabled(true);
  form->set_active(true);
  form->set_focus(&button);
  EXPECT_EQ(pixel(*form, in), focus_yellow) << "the focus picture goes over the look";
}

// Looks the skin leaves out are filled from others: NormalFocus shares Normal's picture, and
// HighlightedFocus starts at the same origin as NormalFocus. Highlighted, at x = scaled(32), comes
// from the skin itself.
TEST_F(Buttons, OmittedLooksFallBackToTheirDefaults) {
  auto& button = plain();
  const auto& looks = button.looks();
  EXPECT_EQ(looks.normal_focus.picture.rep(), looks.normal.picture.rep()) << "NormalFocus from Normal";
  EXPECT_EQ(looks.highlighted_focus.picture.corners().origin, looks.normal_focus.picture.corners().origin)
      << "HighlightedFocus from NormalFocus";
  EXPECT_EQ(looks.highlighted.picture.corners().origin, (Point{scaled(32), 0})) << "Highlighted as the skin says";
  EXPECT_EQ(looks.disabled.color, make_color_value(32, 32, 32));
  EXPECT_FALSE(looks.normal.font.empty());
}

// The device is checked for smartphone first, then for soft keys, and otherwise counts as classic.
// For example, btnOk on a soft-key device is neither drawn nor focusable, but becomes a menu item.
TEST_F(Buttons, EachActionBehavesAsItsDeviceWants) {
  struct Expect {
    bool shown, focusable, menu_item;
  };
  struct Case {
    const char16_t* name;
    Expect classic, soft_keys, smartphone;
  } cases[] = {
      {u"btnOne", {true, true, false}, {true, true, false}, {false, false, true}},
      {u"btnOk", {false, false, false}, {false, false, true}, {false, false, true}},
      {u"btnYes", {true, true, false}, {true, true, true}, {false, false, true}},
      {u"btnCancel", {true, true, false}, {true, true, true}, {false, false, true}},
      {u"btnClose", {true, true, false}, {true, true, false}, {false, false, true}},
      {u"btnCaption", {false, false, false}, {false, false, false}, {false, false, false}},
      {u"btnBorder", {false, false, false}, {false, false, false}, {false, false, false}},
      {u"btnPlain", {true, true, false}, {true, true, false}, {true, true, false}},
  };
  for (const auto& c : cases) {
    auto& button = form->make<ControlButton>(c.name);
    const Expect& e = is_smartphone_device() ? c.smartphone : has_soft_keys_device() ? c.soft_keys : c.classic;
    const auto name = platform::utf16_to_utf8(c.name);
    EXPECT_EQ(button.behaviour().shown(), e.shown) << name;
    EXPECT_EQ(button.wants_focus(), e.focusable) << name;
    const auto& providers = form->menu_providers();
    // A button is listed when one of the form's providers describes an item whose owner is this
    // button.
    const bool listed = std::any_of(providers.begin(), providers.end(), [&](MenuItemProvider* p) {
      MenuItem item;
      p->describe(item);
      return item.owner == &button;
    });
    EXPECT_EQ(listed, e.menu_item) << name;
    // Each button is deleted right away; the check after the loop shows that deleting a button
    // removes its menu provider.
    delete &button;
  }
  EXPECT_TRUE(form->menu_providers().empty()) << "destroyed buttons leave the menu";
}

// The title bar's OK shows everywhere but on smartphones, while the skinned button itself is never
// drawn. Sending the OK command clicks it only where that title bar exists.
TEST_F(Buttons, AnOkButtonShowsTheTitleBarOkUntilItIsGone) {
  auto* ok = &form->make<ControlButton>(u"btnOk");
  const bool title_bar = !is_smartphone_device();
  EXPECT_EQ(platform::done_button_shown(form->window()), title_bar);
  EXPECT_FALSE(ok->behaviour().shown()) << "the skinned button is not drawn";
  platform::send_message(form->window(), platform::msg::command, platform::command_id::ok, 0);
  if (title_bar) {
    EXPECT_EQ(controller.events.back(), "action btnOk") << "IDOK clicks it";
  }
  // Deleting the button must also hide the title bar's OK.
  delete ok;
  EXPECT_FALSE(platform::done_button_shown(form->window()));
}

// Only on soft-key devices does a Cancel button give a menu item. Its order is the button's
// z_order plus 1000000, and hiding the button removes the item.
TEST_F(Buttons, ACancelButtonIsAMenuItemWhereThereAreSoftKeys) {
  auto& button = form->make<ControlButton>(u"btnCancel");
  if (!has_soft_keys_device()) {
    EXPECT_TRUE(form->menu_providers().empty()) << "a classic bar has no soft-key menu";
    return;
  }
  ASSERT_EQ(form->menu_providers().size(), 1u);
  MenuItemProvider& provider = *form->menu_providers()[0];
  MenuItem item;
  provider.describe(item);
  EXPECT_EQ(item.id, u"btnCancel");
  EXPECT_EQ(item.text, u"Cancel");
  EXPECT_TRUE(item.enabled);
  EXPECT_EQ(provider.order(), button.z_order() + 1000000);
  EXPECT_EQ(provider.menu_position(), u"#smartphone_menu#");
  button.set_visible(false);
  EXPECT_TRUE(form->menu_providers().empty()) << "a hidden button leaves the menu";
  button.set_visible(true);
  // Choosing the item sends the item's id, which is the button's name, to its owner; that is the
  // same command path as ACommandNamedLikeTheButtonClicksIt.
  item.owner->on_command(nullptr, item.id);
  EXPECT_EQ(controller.events.back(), "action btnCancel") << "choosing the item clicks the button";
}

// The window title starts as the caption button's text from the skin and follows any later
// set_text.
TEST_F(Buttons, ACaptionButtonGivesTheWindowItsTitle) {
  auto& caption = form->make<ControlButton>(u"btnCaption");
  EXPECT_EQ(platform::window_caption(form->window()), u"Caption text");
  caption.set_text(u"New title");
  EXPECT_EQ(platform::window_caption(form->window()), u"New title");
}

TEST_F(Buttons, ACloseButtonClosesItsForm) {
  auto& close = form->make<ControlButton>(u"btnClose");
  close.click_at_centre();
  // pump() runs before the visibility check, so the close started by the click has taken effect.
  pump();
  EXPECT_FALSE(platform::is_window_visible(form->window()));
}

}  // namespace
}  // namespace cadenzo::testing_forms
