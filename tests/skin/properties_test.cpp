/*
 * Tests Properties, the lookup front end over a compiled skin, and PropertiesImpl beneath it. Each
 * test first fakes a device with use_device. Its screen and dpi decide the work area and scale,
 * and these in turn decide which variant of a form (frmMain, frmMain_VGA, frmMain_Phone) is
 * chosen. Typed getters then read control, kind and form values, or return the default when the
 * value is absent. Failed lookups end in fatal reports, matched by EXPECT_FATAL against a regex
 * and the name of the reporting function. Language tables, reloading, and the form and control
 * caches are covered as well.
 */
#include "skin/properties.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "base/host_path.h"
#include "skin/registered_forms.h"
#include "skin/skin_test_support.h"
#include "support/fatal_check.h"
#include "tools/skinc/skin_writer.h"

namespace cadenzo {
namespace {

using platform::DeviceKind;
using testing_support::test_skin_path;
using testing_support::use_device;

// A Pocket PC of 240 x 320 at 96 dpi: work area 240 x 268.
class PropertiesTest : public testing::Test {
 protected:
  // At 96 dpi a 240x320 Pocket PC loses 52 rows to bars, which gives the 268 that the form
  // variants are sized for.
  void SetUp() override { use_device(DeviceKind::pocket_pc, 240, 320, 96); }
  std::unique_ptr<Properties> open(platform::Size screen = {240, 320}) {
    return std::make_unique<Properties>(test_skin_path(), screen, platform::Size{0, 0});
  }
};

// check_version needs an exact, case-sensitive tag unless the tag is empty, and a screen no
// smaller than some design size. A {0, 0} screen passes, as in ScaleChoice.
TEST_F(PropertiesTest, LoadsTheTestSkinForTheScreen) {
  auto skin = open();
  ASSERT_TRUE(skin->impl().valid()) << skin->impl().image().problem();
  EXPECT_EQ(skin->scale(), 1);
  EXPECT_EQ(skin->impl().work_area(), (platform::Size{240, 268}));
  EXPECT_TRUE(skin->check_version(u"Cadenzo_1.1", {240, 320}));
  EXPECT_TRUE(skin->check_version(u"", {240, 320})) << "an empty tag is not compared";
  EXPECT_FALSE(skin->check_version(u"cadenzo_1.1", {240, 320})) << "case matters";
  EXPECT_FALSE(skin->check_version(u"Cadenzo_1.", {240, 320}));
  EXPECT_FALSE(skin->check_version(u"Cadenzo_1.1", {160, 160})) << "smaller than every design";
  EXPECT_TRUE(skin->check_version(u"Cadenzo_1.1", {0, 0}));
  // These are the counts of pictures and fonts held in the test skin.
  EXPECT_EQ(skin->impl().pictures().size(), 4u);
  EXPECT_EQ(skin->impl().fonts().size(), 2u);
}

TEST_F(PropertiesTest, TheSkinsDeviceStringMustSuitTheDevice) {
  // Each case is a device string paired with whether it suits a Pocket PC. Strings containing
  // upper-case 'P' suit, and an empty string suits any device. "S" alone and lower-case "p" do
  // not.
  const std::pair<const char16_t*, bool> cases[] = {
      {u"", true}, {u"P", true}, {u"PS", true}, {u"S", false}, {u"p", false}};
  for (const auto& [device, suits] : cases) {
    // The model is trimmed to no pictures and an empty frmMain before its device string is
    // changed. Every case then overwrites device.skin and reads it afresh.
    auto model = testing_support::small_skin_model();
    model.pictures.clear();
    model.forms.find(u"frmMain")->second.controls.clear();
    model.device = device;
    const auto bytes = skinc::write_skin(model).bytes;
    const std::string path = std::string(std::getenv("CADENZO_TEST_ROOT")) + "/device.skin";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Properties skin(from_host_path(path), {240, 320}, {0, 0});
    // The string's length tells the cases apart when an expectation fails.
    EXPECT_EQ(skin.check_version(u"Cadenzo_1.1", {240, 320}), suits) << WString(device).size();
  }
}

TEST_F(PropertiesTest, TheLargestSuitableVariantIsChosenAndTheSearchLogged) {
  auto skin = open();
  const std::uint32_t node = skin->find_form(u"frmMain");
  EXPECT_EQ(skin->impl().image().node_name(node), u"frmMain");
  const WString log = skin->impl().form_log();
  // A '+' line lists a candidate variant with its Size and Devices, and good_for_device marks one
  // that suits the current device. frmMain_Phone lacks that mark because it is only for S devices.
  EXPECT_NE(log.find(u"+frmMain Size=240 268 Devices=P good_for_device\n"), WString::npos);
  EXPECT_NE(log.find(u"+frmMain_VGA Size=480 536 Devices=P good_for_device\n"), WString::npos);
  EXPECT_NE(log.find(u"+frmMain_Phone Size=240 266 Devices=S\n"), WString::npos);
  EXPECT_NE(log.find(u"-frmAbout\n"), WString::npos);

  // On a 480x640 screen at 192 dpi the 480x536 variant fits at scale 1. Being the largest that
  // suits, it is the one chosen.
  use_device(DeviceKind::pocket_pc_soft_keys, 480, 640, 192);
  auto big = open({480, 640});
  EXPECT_EQ(big->scale(), 1) << "the 480x640 design fits at scale 1";
  EXPECT_EQ(big->impl().image().node_name(big->find_form(u"frmMain")), u"frmMain_VGA");
}

TEST_F(PropertiesTest, AFullscreenFormMayUseTheWholeScreen) {
  auto skin = open();
  EXPECT_EQ(skin->impl().image().node_name(skin->find_form(u"frmFull")), u"frmFull");
}

// frmMain_Phone is asked for by its exact name but suits only S devices, so no form can be chosen.
// The report carries the work area and the whole form log, and that log still lists the rejected
// variant.
TEST_F(PropertiesTest, NoSuitableFormIsReportedWithTheFormLog) {
  EXPECT_FATAL(
      {
        auto skin = open();
        skin->find_form(u"frmMain_Phone");
      },
      "Skin file \\{.*test.skin\\} has no form \\{frmMain_Phone\\} for workarea_size=240 268\\. list of all forms:\n"
      "(.*\n)*\\+frmMain_Phone Size=240 266 Devices=S\n(.*\n)*",
      "report_no_form");
}

TEST_F(PropertiesTest, MissingControlsAndKindsAreReported) {
  // An unknown form is reported as a missing control too, since the search fails at the control
  // step.
  EXPECT_FATAL(open()->get_int(u"frmMain", u"btnNone", u"X", 0),
               "Skin file \\{.*\\} form \\{frmMain\\} has no control \\{btnNone\\}", "report_no_control");
  EXPECT_FATAL(open()->get_int(u"frmNone", u"btnSave", u"X", 0),
               "Skin file \\{.*\\} form \\{frmNone\\} has no control \\{btnSave\\}", "report_no_control");
  // An empty form name means the second name is a kind. An unknown kind is reported by
  // report_no_form.
  EXPECT_FATAL(open()->get_int(u"", u"NoKind", u"X", 0), "Skin file \\{.*\\} has no kind \\{NoKind\\}",
               "report_no_form");
  EXPECT_EQ(open()->find_control(u"", u""), 0u) << "an empty kind name asks for nothing";
}

// After a failed check_version, a lookup still stops with a fatal report instead of reading the
// invalid image.
TEST_F(PropertiesTest, AnInvalidSkinIsReportedAtTheFirstLookup) {
  const std::string bad = std::string(std::getenv("CADENZO_TEST_ROOT")) + "/bad.skin";
  std::ofstream(bad) << "not a skin";
  Properties skin(from_host_path(bad), {240, 320}, {0, 0});
  EXPECT_FALSE(skin.check_version(u"Cadenzo_1.1", {240, 320}));
  EXPECT_FATAL(skin.find_form(u"frmMain"), "Skin file \\{.*bad.skin\\} was invalid, but no check_version performed",
               "report_no_skin");
}

TEST_F(PropertiesTest, AnUnusableSkinSaysWhy) {
  const std::string root = std::getenv("CADENZO_TEST_ROOT");
  const std::string huge = root + "/huge.skin";
  { std::ofstream(huge, std::ios::binary) << "x"; }
  // Resizing only grows the file's length, so the size check rejects it before anything is read.
  std::filesystem::resize_file(huge, PropertiesImpl::max_skin_bytes + 1);  // sparse: costs nothing
  struct Case {
    std::string path;
    std::string problem;
  } cases[] = {
      {root + "/absent.skin", "cannot open the file"},
      {huge, "larger than 256 MB"},
      {root + "/bad.skin", "not a valid skin: "},
  };
  // bad.skin is rewritten with 600 bytes, enough to be read and rejected as a skin.
  std::ofstream(root + "/bad.skin") << std::string(600, 'x');
  for (const auto& c : cases) {
    // Pictures::skip lets the file be judged without loading any art.
    PropertiesImpl skin(from_host_path(c.path), {240, 320}, {0, 0}, PropertiesImpl::Pictures::skip);
    EXPECT_FALSE(skin.valid()) << c.path;
    // rfind(prefix, 0) == 0 tests that problem() begins with the expected reason.
    EXPECT_EQ(skin.problem(u"Cadenzo_1.1", {240, 320}).rfind(c.problem, 0), 0u) << skin.problem({}, {});
  }
  PropertiesImpl good(from_host_path(testing_support::test_skin_folder() + "/test.skin"), {240, 320}, {0, 0},
                      PropertiesImpl::Pictures::skip);
  EXPECT_EQ(good.problem(u"Cadenzo_1.1", {240, 320}), "");
  EXPECT_EQ(good.problem(u"Other_2.0", {240, 320}), "version tag \"Cadenzo_1.1\", expected \"Other_2.0\"");
}

TEST_F(PropertiesTest, TypedGettersAndTheirDefaults) {
  auto skin = open();
  EXPECT_EQ(skin->get_int(u"frmMain", u"btnSave", u"TabOrder", 0), 2);
  EXPECT_EQ(skin->get_int(u"frmMain", u"btnSave", u"Missing", 77), 77);
  EXPECT_EQ(skin->get_point(u"frmMain", u"btnSave", u"Position", {}), (platform::Point{10, 20}));
  EXPECT_EQ(skin->get_point(u"frmMain", u"lblTitle", u"Position", {}), (platform::Point{0, -5}));
  // With no language loaded, Text returns the translation key itself.
  EXPECT_EQ(skin->get_string(u"frmMain", u"btnSave", u"Text", u"-"), u"btnSave_text") << "no language yet";
  EXPECT_EQ(skin->get_string(u"frmMain", u"btnSave", u"Missing", u"as given"), u"as given");
  // The Caption kind's colour keeps its alpha of 128.
  EXPECT_EQ(skin->get_color(u"", u"Caption", u"Color", 0), make_color_value(255, 255, 255, 128));
  EXPECT_EQ(skin->get_color(u"frmMain", u"btnSave", u"TextColor", 0), make_color_value(10, 20, 30));
  EXPECT_EQ(skin->get_cursor(u"frmMain", u"btnSave", u"Cursor", std::nullopt), platform::CursorShape::hand);
  EXPECT_EQ(skin->get_cursor(u"frmMain", u"lblTitle", u"Cursor", platform::CursorShape::arrow),
            platform::CursorShape::arrow)
      << "an unknown name gives the default";
  EXPECT_EQ(skin->get_form_int(u"frmMain", u"StartPosition", 0), 3);
  EXPECT_EQ(skin->get_form_point(u"frmMain", u"Size", {}), (platform::Point{240, 268}));
  EXPECT_FALSE(skin->get_form_picture(u"frmMain", u"Background", {}).empty());
  const Picture normal = skin->get_picture(u"frmMain", u"btnSave", u"Normal", {});
  EXPECT_EQ(normal.corners().border_min, (platform::Point{4, 4}));
  EXPECT_TRUE(normal.stretch());
  EXPECT_FALSE(skin->get_font(u"", u"Caption", u"Font", {}).empty());
  EXPECT_EQ(skin->auto_control_count(u"frmMain"), 2u);
  EXPECT_EQ(skin->auto_control_at(u"frmMain", 1), (std::pair<WString, WString>{u"vscroll", u"ScrollBar"}));
}

TEST_F(PropertiesTest, ScaledValuesAtScaleTwo) {
  // At 192 dpi on 352x640 only the 176x220 design fits twice, so scale 2 doubles read values: the
  // -5 offset becomes -10.
  use_device(DeviceKind::pocket_pc_soft_keys, 352, 640, 192);  // only 176 x 220 fits twice
  auto skin = open({352, 640});
  ASSERT_EQ(skin->scale(), 2);
  EXPECT_EQ(skin->get_point(u"frmMain", u"lblTitle", u"Position", {}), (platform::Point{0, -10}));
  // Height is stored as 20 and comes back doubled to 40. The default 10 is returned as given.
  EXPECT_EQ(skin->get_scaled_int(u"", u"Caption", u"Height", 10), 40);
  EXPECT_EQ(skin->get_scaled_int(u"", u"Caption", u"Missing", 10), 10) << "the default is not scaled";
  EXPECT_EQ(skin->get_int(u"", u"Caption", u"Height", 0), 20);
  const Picture normal = skin->get_picture(u"frmMain", u"btnSave", u"Normal", {});
  // The 16-pixel button is doubled, so its zones end at 32.
  EXPECT_EQ(normal.corners().end, (platform::Point{32, 32}));
  // The background has a pre-scaled set: used as it is, not doubled.
  const Picture background = skin->get_form_picture(u"frmMain", u"Background", {});
  EXPECT_EQ(background.rep()->width(), 20);
  EXPECT_EQ(background.rep()->color()->pixel(0, 0), 0x404040u);
}

// find_form remembers the last form, and find_control_in remembers controls within it. A repeat
// lookup returns the same node and leaves the log as it was.
TEST_F(PropertiesTest, RepeatedLookupsAreAnsweredFromTheCaches) {
  auto skin = open();
  auto& impl = skin->impl();
  const std::uint32_t form = impl.find_form(u"frmMain");
  const WString log = impl.form_log();
  const std::uint32_t control = impl.find_control_in(form, u"btnSave");
  ASSERT_NE(control, 0u);
  EXPECT_EQ(impl.find_form(u"frmMain"), form);
  EXPECT_EQ(impl.find_control_in(form, u"btnSave"), control);
  // A different form empties the control cache and searches (and logs) again.
  EXPECT_NE(impl.find_form(u"frmAbout"), 0u);
  EXPECT_NE(impl.form_log(), log);
  EXPECT_EQ(impl.find_control_in(impl.find_form(u"frmAbout"), u"btnSave"), 0u);
  // An empty form name finds nothing and reports nothing.
  EXPECT_EQ(impl.find_form(u""), 0u);
}

TEST_F(PropertiesTest, TranslatedStringsAndLanguageReplacement) {
  auto skin = open();
  const std::string lng = std::string(std::getenv("CADENZO_TEST_ROOT")) + "/german.lng";
  // Each line is a key and its value: a space separates them, and "key=" gives an empty value.
  std::ofstream(lng) << "btnSave_text Speichern\nskin_ProgramName=\n";
  ASSERT_TRUE(skin->load_language(from_host_path(lng)));
  EXPECT_EQ(skin->get_string(u"frmMain", u"btnSave", u"Text", u""), u"Speichern");
  EXPECT_EQ(skin->get_string(u"frmMain", u"lblTitle", u"Text", u"x"), u"") << "a key with an empty value is empty";
  EXPECT_EQ(skin->translate(u"unknown", u"fallback"), u"fallback");
  EXPECT_FALSE(skin->load_language(u"\\no\\such\\file.lng"));
  // A failed load leaves the table in use unchanged.
  EXPECT_EQ(skin->translate(u"btnSave_text", u""), u"Speichern") << "a failed load keeps the old table";
}

TEST_F(PropertiesTest, ReloadingTheSkinRefreshesTheFormsReadingThroughIt) {
  auto skin = open();
  auto other = open();
  struct Counting : RegisteredForm {
    Properties* properties;
    int refreshes = 0;
    Properties* form_properties() const override { return properties; }
    void refresh() override { ++refreshes; }
  } mine, theirs;
  mine.properties = skin.get();
  theirs.properties = other.get();
  register_form(&mine);
  register_form(&theirs);
  skin->reload_skin(test_skin_path(), {240, 320}, {0, 0});
  EXPECT_EQ(mine.refreshes, 1);
  EXPECT_EQ(theirs.refreshes, 0);
  // Unregistering before mine and theirs leave scope keeps the registry from holding pointers to
  // dead locals.
  unregister_form(&mine);
  unregister_form(&theirs);
}

TEST(PropertiesDevices, ASmartphoneGetsItsOwnVariant) {
  // The body runs in a child process, so the smartphone device it sets reaches no other test. The
  // child exits 0 only if the Phone variant was chosen, it has no lblTitle, and it has one auto
  // control.
  EXPECT_EXIT(
      {
        use_device(DeviceKind::smartphone, 240, 320, 131);
        Properties skin(test_skin_path(), {240, 320}, {0, 0});
        const bool phone = skin.impl().image().node_name(skin.find_form(u"frmMain")) == u"frmMain_Phone";
        const bool no_title = skin.impl().find_control_in(skin.find_form(u"frmMain"), u"lblTitle") == 0;
        std::exit(phone && no_title && skin.auto_control_count(u"frmMain") == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace cadenzo
