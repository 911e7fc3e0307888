// Labels (line breaking, automatic size, letting the pointer through), pictures
// (scaled to fit, never enlarged), panels (children, focus that climbs, template
// pictures) and the automatic controls a skin form builds.
#include "controls/control_button.h"
#include "controls/control_label.h"
#include "controls/control_panel.h"
#include "controls/control_picture.h"
#include "controls/install_controls.h"
#include "platform/system/utf.h"
#include "skin/form_fixture.h"

namespace cadenzo::testing_forms {
namespace {

using platform::Point;

// Opens one skin form at a time against a RecordingController, after the control kinds are
// installed.
class Passive : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    install_controls();
  }
  // The form holds pointers to the base fixture's skin and to controller, so it is destroyed
  // first.
  void TearDown() override {
    form.reset();
    FormTest::TearDown();
  }
  // Replaces any earlier form; controller is declared before form, so members are also destroyed
  // form-first.
  Form& open(WStringView name) {
    form = std::make_unique<Form>(nullptr, skin.get(), name, &controller);
    return *form;
  }
  RecordingController controller;
  // Declared after controller so it is destroyed before the controller it points to.
  std::unique_ptr<Form> form;
};

// Break rules traced: a line keeps the blank it broke at ("Hello "), a word wider than the line is
// cut where it stops fitting ("Hel"/"lo"), a line feed always breaks, and leading blanks are
// dropped.
TEST_F(Passive, WrappedTextBreaksAtBlanksAndCutsWordsThatDoNotFit) {
  auto& label = open(u"frmLabels").make<ControlLabel>(u"lblWrap");
  const Font& font = label.font();
  // Room for "Hello " plus part of the next word, so "world" can never join the first line and the
  // break falls at the blank.
  const int blank_and_part = font.measure(u"Hello wo").width;
  struct Case {
    const char16_t* text;
    int width;
    std::vector<WString> lines;
  } cases[] = {
      {u"Hello world", blank_and_part, {u"Hello ", u"world"}},
      {u"Hello", font.measure(u"Hel").width, {u"Hel", u"lo"}},
      {u"one\ntwo", 1000, {u"one", u"two"}},
      {u"  lead", 1000, {u"lead"}},
      // A path breaks between its folders only when it does not fit on a line of its own.
      {u"in ~/\u200BDocuments", font.measure(u"~/\u200BDocuments").width, {u"in ", u"~/\u200BDocuments"}},
      {u"in ~/\u200BDocuments", font.measure(u"Documents").width, {u"in ~/\u200B", u"Documents"}},
  };
  // The text is reported as UTF-8 so a failing case can be read in the test log.
  for (const auto& c : cases) EXPECT_EQ(break_text(font, c.text, c.width), c.lines) << platform::utf16_to_utf8(c.text);
  auto& single = form->make<ControlLabel>(u"lblTitle");
  single.set_text(u"one\ntwo");
  EXPECT_EQ(single.lines().size(), 1u) << "without wrap a line feed is no break";
}

TEST_F(Passive, AnAutoSizedLabelWantsRoomForItsText) {
  auto& label = open(u"frmLabels").make<ControlLabel>(u"lblAuto");
  // An auto-sized label asks for more than its skin design width.
  EXPECT_GT(label.preferred_size().width, label.design_size().width);
  EXPECT_GT(form->required_size().width, form->design_size().width) << "the form grows for a BOTH_SIDE label";
}

// The button is made first and the label laid over it; a tap at the label's centre must end as the
// button's action.
TEST_F(Passive, ALabelLetsThePointerThroughToTheButtonBehind) {
  Form& f = open(u"frmLabels");
  auto& behind = f.make<ControlButton>(u"btnBehind");
  auto& over = f.make<ControlLabel>(u"lblOver");
  EXPECT_FALSE(over.wants_focus());
  tap(f, centre(over));
  ASSERT_FALSE(controller.events.empty());
  EXPECT_EQ(controller.events.back(), "action btnBehind");
  (void)behind;
}

// A 50x50 image placed in picPhoto, 25 units in from the control's left edge; picSmall's image
// keeps its own 20-unit width.
TEST_F(Passive, APictureIsScaledDownToFitButNeverUp) {
  Form& f = open(u"frmLabels");
  auto& photo = f.make<ControlPicture>(u"picPhoto");
  auto& small = f.make<ControlPicture>(u"picSmall");
  const platform::Rect r = photo.picture_rect();
  EXPECT_EQ(r.width(), scaled(50));
  EXPECT_EQ(r.height(), scaled(50));
  // Control::position() is qualified so the base class's position is compared, not anything
  // ControlPicture declares.
  EXPECT_EQ(r.left, photo.Control::position().x + scaled(25));
  const platform::Rect s = small.picture_rect();
  EXPECT_EQ(s.width(), scaled(20)) << "never enlarged";
  EXPECT_EQ(s.left, small.Control::position().x) << "PictureHAlignment LEFT";
  // Like a label, a picture answers no hit test and takes no focus, so pointer input passes it by.
  EXPECT_FALSE(photo.hit_test(centre(photo)));
  EXPECT_FALSE(photo.wants_focus());
  EXPECT_EQ(pixel(f, centre(photo)), platform::rgb(0xC0, 0x80, 0x40));
}

// The child's offset of 10 comes from the panel's template; tapping it must fire its action, move
// the form's focus to the panel and the panel's inner focus to the child.
TEST_F(Passive, APanelHostsItsTemplateAndPassesFocusAndInputOn) {
  Form& f = open(u"frmPanels");
  auto& top = f.make<ControlButton>(u"btnTop");
  auto& panel = f.make<ControlPanel>(u"panelOne");
  auto& inner = panel.inner();
  auto& child = inner.make<ControlButton>(u"btnInner");
  EXPECT_EQ(child.position(), (Point{panel.position().x + scaled(10), panel.position().y + scaled(10)}))
      << "children are laid out in the panel's rectangle";
  f.set_active(true);
  f.set_focus(&top);
  tap(f, centre(child));
  ASSERT_FALSE(controller.events.empty());
  EXPECT_EQ(controller.events.back(), "action btnInner") << "the child's click reaches the form";
  EXPECT_EQ(f.focused(), &panel);
  EXPECT_TRUE(child.has_focus());
  // Cleared so that only the events caused by take_focus are compared.
  controller.events.clear();
  child.take_focus();
  EXPECT_EQ(controller.events, (std::vector<std::string>{"focus panelOne"})) << "the request climbs to the form";
  // The panel's own background is 0x40 (see panelEmpty); the template's 0x60 must cover it.
  EXPECT_EQ(pixel(f, inside(panel, 1)), platform::rgb(0x60, 0x60, 0x60)) << "the template's background wins";
}

// Four Down presses: through both children inside the panel, out to btnBottom, then round to
// btnTop.
TEST_F(Passive, TabMovesThroughAPanelAndOnAtItsEnd) {
  Form& f = open(u"frmPanels");
  auto& top = f.make<ControlButton>(u"btnTop");
  auto& panel = f.make<ControlPanel>(u"panelOne");
  auto& first = panel.inner().make<ControlButton>(u"btnInner");
  auto& second = panel.inner().make<ControlButton>(u"btnInner2");
  auto& bottom = f.make<ControlButton>(u"btnBottom");
  f.set_active(true);
  f.set_focus(&top);
  std::vector<const Control*> seen;
  for (int i = 0; i < 4; ++i) {
    f.on_key_down(Key::down);
    // While the panel holds the form's focus, the panel's inner focus is recorded instead, to tell
    // its two children apart.
    seen.push_back(f.focused() == &panel ? panel.inner().focused() : f.focused());
  }
  EXPECT_EQ(seen, (std::vector<const Control*>{&first, &second, &bottom, &top}));
}

// Unlike a picture, an empty panel still answers a hit test at its centre.
TEST_F(Passive, APanelWithoutTemplateIsItsBackgroundAlone) {
  Form& f = open(u"frmPanels");
  auto& panel = f.make<ControlPanel>(u"panelEmpty");
  EXPECT_TRUE(panel.inner().controls().empty());
  EXPECT_EQ(pixel(f, centre(panel)), platform::rgb(0x40, 0x40, 0x40));
  EXPECT_TRUE(panel.hit_test(centre(panel)));
}

TEST_F(Passive, AutomaticControlsAreBuiltByKindAndNeverTakeTheFocus) {
  Form& f = open(u"frmAuto");
  ASSERT_EQ(f.auto_controls().size(), 4u) << "the unknown kind is skipped";
  // The automatic controls keep the skin's order: button, label, picture, panel.
  EXPECT_NE(dynamic_cast<ControlButton*>(f.auto_controls()[0]), nullptr);
  EXPECT_NE(dynamic_cast<ControlLabel*>(f.auto_controls()[1]), nullptr);
  EXPECT_NE(dynamic_cast<ControlPicture*>(f.auto_controls()[2]), nullptr);
  auto* panel = dynamic_cast<ControlPanel*>(f.auto_controls()[3]);
  ASSERT_NE(panel, nullptr);
  for (Control* c : f.auto_controls()) EXPECT_FALSE(c->wants_focus());
  // The count stays 4 after a refresh, so the rebuilt controls replace the old ones rather than
  // adding to them.
  f.refresh();
  EXPECT_EQ(f.auto_controls().size(), 4u) << "a refresh builds them again";
}

}  // namespace
}  // namespace cadenzo::testing_forms
