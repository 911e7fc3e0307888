// Scripts that drive a form of the test skin by its controls' names only.
#include <cstdlib>
#include <filesystem>

#include "base/text_sink.h"
#include "controls/control_button.h"
#include "controls/control_check_box.h"
#include "controls/control_label.h"
#include "controls/control_panel.h"
#include "controls/install_controls.h"
#include "controls/script_run.h"
#include "platform/gfx/png_writer.h"
#include "platform/window/geometry.h"
#include "skin/form_automation.h"
#include "skin/form_fixture.h"

namespace cadenzo::testing_forms {
namespace {

// The demo form's logic: Go counts clicks into the status line, the option shows the
// panel, the panel's button reports itself.
class DemoLogic : public NotificationSink {
 public:
  // Each branch compares the sender's name on its own, so a name no branch knows does nothing and
  // the result is always 0. The count is raised before it is shown, so the first tap on Go reads
  // "Clicked 1". The option branch runs after the check box has toggled, so the panel follows the
  // new checked state.
  int on_action(Control* sender, platform::Point) override {
    if (sender->name() == u"btnGo") status->set_text(u"Clicked " + render_int64(++clicks));
    if (sender->name() == u"btnInner") status->set_text(u"Inner");
    if (sender->name() == u"chkOption") more->set_visible(option->is_checked());
    return 0;
  }
  // Null until the fixture's SetUp points them at the form's controls; on_action dereferences
  // them, so no action may reach this sink before then.
  ControlLabel* status = nullptr;
  ControlCheckBox* option = nullptr;
  ControlPanel* more = nullptr;
  int clicks = 0;
};

// Builds frmDemo with a label, a button, a check box and a hidden panel holding a second button,
// and routes all their actions to one DemoLogic.
class ScriptedForm : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    install_controls();
    install_form_automation();
    // The form is made only after the controls and the form automation are installed, and it gets
    // the logic as its notification sink.
    form = std::make_unique<Form>(nullptr, skin.get(), u"frmDemo", &logic);
    logic.status = &form->make<ControlLabel>(u"lblStatus");
    go = &form->make<ControlButton>(u"btnGo");
    logic.option = &form->make<ControlCheckBox>(u"chkOption");
    logic.more = &form->make<ControlPanel>(u"panelMore");
    // btnInner lives in the panel's inner container, not on the form itself, so scripts that reach
    // it show that lookup by name goes into panels.
    logic.more->inner().make<ControlButton>(u"btnInner");
    // Hidden from the start, which the first expectations and the failure cases for btnInner rely
    // on.
    logic.more->set_visible(false);
  }
  void TearDown() override {
    // The form goes first, while automation and the display from the base fixture still exist;
    // automation is cleared before the base fixture tears down.
    form.reset();
    platform::set_automation(nullptr);
    FormTest::TearDown();
  }
  // Each call runs the form modally once and returns the script's failure text, empty when every
  // step held.
  std::string run(const std::string& script) { return run_script(*display, *form, script); }
  DemoLogic logic;
  std::unique_ptr<Form> form;
  ControlButton* go = nullptr;
};

// The label's "Ready" is not set here, so it is the text the label starts with. Two taps give
// "Clicked 2". Checking the option shows the panel, and unchecking it hides btnInner again.
TEST_F(ScriptedForm, StepsFindControlsByNameInsidePanelsToo) {
  const std::string failure =
      run("wait form frmDemo 5\n"
          "expect text lblStatus \"Ready\"\n"
          "expect control panelMore hidden\n"
          "expect control btnInner hidden\n"
          "tap control btnGo\n"
          "tap control btnGo\n"
          "expect text lblStatus \"Clicked 2\"\n"
          "expect control chkOption unchecked\n"
          "tap control chkOption\n"
          "expect control chkOption checked\n"
          "wait control panelMore visible 2\n"
          "tap control btnInner\n"
          "expect text lblStatus \"Inner\"\n"
          "expect control btnInner focused\n"
          "expect control btnGo enabled\n"
          "tap control chkOption\n"
          "wait control btnInner hidden 2\n");
  EXPECT_EQ(failure, "");
  EXPECT_EQ(logic.clicks, 2);
}

TEST_F(ScriptedForm, AControlsScreenshotIsItsPartOfTheScreen) {
  // Needs CADENZO_TEST_ROOT in the environment; the screenshots are written beneath it.
  const std::filesystem::path folder = std::filesystem::path(std::getenv("CADENZO_TEST_ROOT")) / "control_shot";
  std::filesystem::create_directories(folder);
  const auto whole = folder / "whole.png", part = folder / "go.png";
  ASSERT_EQ(run("screenshot " + whole.string() + "\nscreenshot control btnGo " + part.string() + "\n"), "");
  const auto screen = platform::read_png(whole), shot = platform::read_png(part);
  ASSERT_TRUE(screen && shot);
  const platform::Rect r = go->rect();
  // The control's top-left corner in screen coordinates, where its shot should begin within the
  // whole screen.
  const platform::Point at = platform::client_to_screen(form->window(), {r.left, r.top});
  ASSERT_EQ(shot->width(), r.width());
  ASSERT_EQ(shot->height(), r.height());
  // The control's shot must match the screen shot pixel for pixel at that offset, and the failure
  // message gives the first x,y that differs.
  for (int y = 0; y < shot->height(); ++y) {
    for (int x = 0; x < shot->width(); ++x) {
      ASSERT_EQ(shot->pixel(x, y), screen->pixel(at.x + x, at.y + y)) << x << "," << y;
    }
  }
}

// A step and why it fails (nothing: it holds).
struct FailingStep {
  // The text of the single step, which is the whole script.
  const char* step;
  // Empty when the step holds, so the run must return no failure at all.
  const char* why;
};

// Each case needs a program of its own: a finished script leaves the display quitting.
class ScriptFailures : public ScriptedForm, public testing::WithParamInterface<FailingStep> {};

TEST_P(ScriptFailures, AFailingStepSaysWhyAndNamesTheForm) {
  const std::string step = GetParam().step, why = GetParam().why;
  EXPECT_EQ(run(step + "\n"), why.empty() ? "" : "line 1: " + step + ": " + why);
}

// These cases show that "matches" finds the pattern anywhere in the text unless it is anchored:
// "ead" holds but "^ead" fails. Steps on btnInner fail because its panel is hidden.
INSTANTIATE_TEST_SUITE_P(
    Steps, ScriptFailures,
    testing::Values(FailingStep{"tap control btnInner", "no visible control btnInner in form frmDemo"},
                    FailingStep{"screenshot control btnInner inner.png", "no visible control btnInner in form frmDemo"},
                    FailingStep{"expect text lblStatus \"Done\"", "the text is \"Ready\""},
                    FailingStep{"expect text lblStatus matches \"ead\"", ""},
                    FailingStep{"expect text lblStatus matches \"^R[a-z]+y$\"", ""},
                    FailingStep{"expect text lblStatus matches \"^ead\"", "the text is \"Ready\""},
                    FailingStep{"expect control btnGo disabled", "it is enabled"},
                    FailingStep{"expect control lblStatus visible", ""},
                    FailingStep{"wait form frmOther 0.1", "the form is frmDemo, not frmOther"}));

}  // namespace
}  // namespace cadenzo::testing_forms
