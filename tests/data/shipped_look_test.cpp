// The shipped skins with the real controls, on each device flavour: the controls read
// them without complaint, and what a person sees carries the state it claims.
#include <cmath>

#include "base/device_quirks.h"
#include "base/host_path.h"
#include "controls/control_button.h"
#include "controls/control_check_box.h"
#include "controls/control_label.h"
#include "controls/control_panel.h"
#include "controls/control_picture.h"
#include "controls/control_track.h"
#include "controls/install_controls.h"
#include "platform/gfx/drawing_context.h"
#include "platform/window/geometry.h"
#include "skin/form_fixture.h"

namespace cadenzo::testing_forms {
namespace {

const std::string app_folder = CADENZO_APP_DIR;

class ShippedLook : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    install_controls();
    const ScreenInfo screen = screen_info();
    skin = std::make_unique<Properties>(from_host_path(app_folder + "/skins/default/default.skin"),
                                        platform::Size{screen.width, screen.height}, platform::Size{0, 0});
    ASSERT_TRUE(skin->check_version(u"Cadenzo_1.1", {screen.width, screen.height}));
    ASSERT_TRUE(skin->load_language(from_host_path(app_folder + "/English.lng")));
  }
  // The composed pixels of a control's rectangle.
  std::vector<platform::Color> pixels_of(Form& form, const Control& control) {
    // pump() runs before compose(), so the frame that is sampled is composed after the state
    // changes made before this call.
    pump();
    const platform::Bitmap& frame = shell->compose();
    // The control's client position is turned into screen coordinates because the composed frame
    // is indexed that way.
    const platform::Point origin = platform::client_to_screen(form.window(), control.position());
    std::vector<platform::Color> out;
    // Pixels are collected row by row, so two calls on the same unchanged control give vectors
    // that can be compared index by index, as the focus test does.
    for (int y = 0; y < control.size().height; ++y) {
      for (int x = 0; x < control.size().width; ++x) out.push_back(frame.pixel(origin.x + x, origin.y + y));
    }
    return out;
  }
  // Every form in these tests is given this controller.
  RecordingController controller;
};

// Each block destroys its forms before the next one starts. Any message box the fixture recorded
// while they were built fails the test and shows that box's text.
TEST_F(ShippedLook, EveryPanelAndDialogBuildsWithoutAnUnsupportedProperty) {
  {
    Form main(nullptr, skin.get(), u"FormMain", &controller);
    auto& listen = main.make<ControlPanel>(u"panelOneButton");
    for (auto name : {u"frmStart", u"frmFinish"}) listen.inner().make<ControlLabel>(name);
    for (auto name : {u"btnStart", u"btnFinish"}) listen.inner().make<ControlButton>(name);
    auto& save = main.make<ControlPanel>(u"panelSave");
    save.inner().make<ControlCheckBox>(u"chkPlay");
    for (auto name : {u"btnExact", u"btnSave", u"btnAssign", u"btnExit"}) save.inner().make<ControlButton>(name);
    // panelConfirm is built inside panelExact, not directly on the form.
    auto& confirm = main.make<ControlPanel>(u"panelExact").inner().make<ControlPanel>(u"panelConfirm");
    for (auto name : {u"frmConfirmStart", u"frmConfirmFinish"}) confirm.inner().make<ControlLabel>(name);
    for (auto name : {u"btnConfirm", u"btnLeftStart", u"btnRightStart", u"btnLeftFinish", u"btnRightFinish"}) {
      confirm.inner().make<ControlButton>(name);
    }
    pump();
  }
  {
    Form converting(nullptr, skin.get(), u"FormConverting", &controller);
    converting.make<ControlLabel>(u"frmConverting");
    converting.make<ControlProgress>(u"pbConverting");
    converting.make<ControlButton>(u"btnCancel");
    Form question(nullptr, skin.get(), u"FormYesNo", &controller);
    question.make<ControlLabel>(u"frmReport");
    question.make<ControlButton>(u"btnYes");
    question.make<ControlButton>(u"btnNo");
    pump();
  }
  // The dialogs skin is loaded for the same screen as the main skin.
  Properties dialogs(from_host_path(app_folder + "/skins/settings/dialogs.skin"), skin->impl().screen(), {0, 0});
  {
    Form about(nullptr, &dialogs, u"FormAbout", &controller);
    about.make<ControlPicture>(u"frmLOGO");
    about.make<ControlLabel>(u"frmProduct");
    about.make<ControlButton>(u"btnClose");
    about.make<ControlButton>(u"btnExit");
    pump();
  }
  // Each UTF-16 code unit of the box text is narrowed to one char for the failure message.
  for (const auto& box : boxes) ADD_FAILURE() << "message box: " << std::string(box.text.begin(), box.text.end());
}

TEST_F(ShippedLook, AFocusedButtonPlainlyDiffersFromAnUnfocusedOne) {
  Form main(nullptr, skin.get(), u"FormMain", &controller);
  auto& start = main.make<ControlPanel>(u"panelOneButton").inner().make<ControlButton>(u"btnStart");
  // The unfocused look is captured first, before the form is activated and the button takes focus.
  const auto unfocused = pixels_of(main, start);
  main.set_active(true);
  start.take_focus();
  // If focus did not land on the button, the test stops here instead of comparing two looks that
  // both lack focus.
  ASSERT_TRUE(start.owner().has_focus(&start));
  const auto focused = pixels_of(main, start);
  ASSERT_EQ(focused.size(), unfocused.size());
  size_t changed = 0;
  // Each differing pixel adds one, since a bool converts to 0 or 1.
  for (size_t i = 0; i < focused.size(); ++i) changed += focused[i] != unfocused[i];
  // At least a ring two pixels wide all round.
  const int ring = 2 * 2 * (start.size().width + start.size().height);
  EXPECT_GT(changed, static_cast<size_t>(ring)) << "of " << focused.size() << " pixels";
}

// The bar's three pictures: the part before the fragment, the fragment, the rest.
TEST_F(ShippedLook, TheMarkedFragmentStandsOutOnThePositionBar) {
  // Mean colours over the track's rows (within its insets) of each picture drawn as
  // the bar draws it: the rest over the whole bar, the others within the insets.
  const platform::Point bar = skin->get_point(u"FormMain", u"pbPosition", u"Size", {0, 0});
  const platform::Point inset = skin->get_point(u"FormMain", u"pbPosition", u"BorderMin", {0, 0});
  // Each picture is drawn into its own bitmap the size of the bar, starting at row `top` and
  // spanning `height` rows. Sampling then stays one pixel inside the insets on every side.
  auto mean_colour = [&](WStringView picture, int top, int height) {
    const Picture p = skin->get_picture(u"FormMain", u"pbPosition", picture, Picture{});
    EXPECT_FALSE(p.empty());
    auto bitmap = platform::make_bitmap(bar.x, bar.y);
    platform::DrawingContext dc(bitmap);
    Surface surface{dc};
    p.draw(surface, {0, top}, {bar.x, height});
    std::array<double, 3> mean{};
    for (int y = inset.y + 1; y < bar.y - inset.y - 1; ++y) {
      for (int x = inset.x + 1; x < bar.x - inset.x - 1; ++x) {
        const platform::Color c = bitmap->pixel(x, y);
        // i = 0, 1, 2 shifts by 16, 8 and 0, so the loop sums the three low bytes of the colour,
        // taking the highest first.
        for (int i = 0; i < 3; ++i) mean[i] += (c >> (16 - 8 * i)) & 0xFF;
      }
    }
    // The count matches the loop bounds. For a 100×10 bar with a 2×2 inset, rows 3–6 and columns
    // 3–96 give 4 × 94 = 376.
    const double count = (bar.y - 2 * inset.y - 2) * (bar.x - 2 * inset.x - 2);
    for (auto& m : mean) m /= count;
    return mean;
  };
  // This is the Euclidean distance over channels of 0–255. Its largest value is about 441.7, so
  // 100 requires a clear difference and not a slight shade.
  auto distance = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
  };
  // Middle and Left are drawn only within the track, from the top inset down. Right is drawn over
  // the whole bar height.
  const int track = bar.y - 2 * inset.y;
  const auto fragment = mean_colour(u"Middle", inset.y, track), before = mean_colour(u"Left", inset.y, track);
  const auto rest = mean_colour(u"Right", 0, bar.y);
  EXPECT_GT(distance(fragment, before), 100.0);
  EXPECT_GT(distance(fragment, rest), 100.0);
}

}  // namespace
}  // namespace cadenzo::testing_forms
