// The shipped skin on every Smartphone screen, turned or not: the controls a person
// needs at each step lie wholly inside their form, so nothing they must reach is cut
// off by the screen's edge or the soft keys.
#include <gtest/gtest.h>

#include "base/host_path.h"
#include "platform/system/device_profile.h"
#include "platform/system/utf.h"
#include "skin/properties.h"
#include "skin/screen_fit.h"

namespace cadenzo {
namespace {

TEST(SmartphoneLayout, KeyControlsLieInsideTheirFormsOnEveryScreen) {
  const platform::DeviceProfile before = platform::device_profile();
  struct Needed {
    const char16_t* form;
    std::vector<const char16_t*> controls;
  };
  const std::vector<Needed> needed{
      {u"FormMain", {u"pbPosition"}},
      {u"PanelListen", {u"btnStart", u"btnFinish", u"frmTime"}},
      {u"PanelSave", {u"chkPlay", u"frmFrom", u"frmTo", u"frmLength"}},
      {u"PanelConfirm", {u"btnLeftStart", u"btnRightStart", u"btnLeftFinish", u"btnRightFinish", u"btnConfirm"}},
      {u"FormSave", {u"edtName", u"frmReport"}},
      {u"FormTimes", {u"edtFrom", u"edtTo"}},
      {u"FormReport", {u"frmReport"}},
      {u"FormConverting", {u"pbConverting"}},
  };
  // These are two screen sizes, each both upright and turned.
  for (const platform::Size screen :
       {platform::Size{176, 220}, platform::Size{220, 176}, platform::Size{240, 320}, platform::Size{320, 240}}) {
    // Every failure is labelled with the screen size being tested.
    SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
    platform::DeviceProfile profile = platform::default_profile(platform::DeviceKind::smartphone);
    profile.screen_width = screen.width;
    profile.screen_height = screen.height;
    // The profile is set before the skin is built, because the skin picks the device's forms by
    // the current profile.
    platform::set_device_profile(profile);
    const platform::Size area = compute_work_area(true, screen, profile.dpi, nullptr);
    Properties skin(from_host_path(std::string(CADENZO_APP_DIR) + "/skins/default/default.skin"), screen, area);
    ASSERT_TRUE(skin.check_version(u"Cadenzo_1.1", screen));
    for (const Needed& n : needed) {
      // A result of 0 means no form design covers this screen. The test stops there, since the
      // later sizes would be meaningless.
      ASSERT_NE(skin.find_form(n.form), 0u) << "no form for the screen";
      // The form must fit the work area, and each control must fit the form.
      const platform::Point size = skin.get_form_point(n.form, u"Size", {0, 0});
      EXPECT_LE(size.x, area.width);
      EXPECT_LE(size.y, area.height);
      for (const char16_t* control : n.controls) {
        SCOPED_TRACE(platform::utf16_to_utf8(std::u16string(n.form) + u"/" + control));
        // Position defaults to {-1,-1}, so a control with no position fails the checks below.
        const platform::Point at = skin.get_point(n.form, control, u"Position", {-1, -1});
        const platform::Point extent = skin.get_point(n.form, control, u"Size", {0, 0});
        EXPECT_GE(at.x, 0);
        EXPECT_GE(at.y, 0);
        // For example, x = 10 with width 150 ends at 160, which fits a 176-wide form.
        EXPECT_LE(at.x + extent.x, size.x);
        EXPECT_LE(at.y + extent.y, size.y);
      }
    }
  }
  platform::set_device_profile(before);
}

}  // namespace
}  // namespace cadenzo
