// The program's dialog forms on each device flavour, driven by scripts.
#include <cctype>
#include <filesystem>

#include "audio/support/fixtures.h"
#include "base/device_quirks.h"
#include "base/host_path.h"
#include "base/registry_access.h"
#include "skin/form_automation.h"
#include "workflow/dialogs/form_about.h"
#include "workflow/dialogs/form_converting.h"
#include "workflow/dialogs/form_report.h"
#include "workflow/dialogs/form_yes_no.h"
#include "workflow/forms/window_ticker.h"
#include "workflow/main_form/source_clock.h"
#include "workflow/support/long_wav.h"
#include "workflow/support/shipped_forms.h"

namespace cadenzo::testing_forms {
namespace {

namespace fs = std::filesystem;

class Dialogs : public ShippedForms {
 protected:
  void SetUp() override {
    ShippedForms::SetUp();
    reg_write_dword(program_registry_key, u"Log", 1);
  }
  // A target of its own for each test (log lines name it), and what the log says
  // when its conversion is over.
  static std::string name_of_test() {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
  }
  static std::string target(const std::string& suffix) { return test::fixture_path(name_of_test() + suffix); }
  static std::string ended(const std::string& target, const char* outcome) {
    return "wait log \"file=" + fs::path(target).filename().string() + " outcome=" + outcome + "\" 30\n";
  }
};

TEST_F(Dialogs, YesAnswersYesAndAnyOtherEndAnswersNo) {
  FormYesNo yes(nullptr, *skin, u"Replace it?");
  EXPECT_EQ(run_modal(yes, "wait form FormYesNo\nexpect text frmReport \"Replace it?\"\n" + press("btnYes")), "");
  EXPECT_TRUE(yes.answer());
}

TEST_F(Dialogs, AFormYesNoEndedWithoutItsButtonsAnswersNo) {
  FormYesNo question(nullptr, *skin, u"Replace it?");
  EXPECT_EQ(run_modal(question, "wait form FormYesNo\n"), "");
  EXPECT_FALSE(question.answer());
}

// A question reads in one order wherever it shows: Yes on the left and No on the
// right, on the screen as on the soft keys.
TEST_F(Dialogs, YesAndNoStandInTheOrderOfTheSoftKeys) {
  FormYesNo question(nullptr, *skin, u"Replace it?");
  FormAutomation forms;
  std::optional<platform::ControlSnapshot> yes, no;
  std::vector<platform::BarKeySnapshot> keys;
  WindowTicker* look = nullptr;
  look = &question.make<WindowTicker>([&] {
    yes = forms.find_control(u"btnYes");
    no = forms.find_control(u"btnNo");
    keys = forms.menu_bar_keys();
    look->stop();
    question.close();
  });
  look->start(0.1);
  question.do_modal();
  const auto key = [&](std::u16string_view caption) -> const platform::BarKeySnapshot* {
    for (const auto& k : keys) {
      if (k.caption == caption) return &k;
    }
    return nullptr;
  };
  if (yes && no) {
    EXPECT_LT(yes->screen_rect.left, no->screen_rect.left) << "the buttons";
  }
  if (has_soft_keys_device() || is_smartphone_device()) {
    ASSERT_TRUE(key(u"Yes") && key(u"No"));
    EXPECT_LT(key(u"Yes")->screen_rect.left, key(u"No")->screen_rect.left) << "the soft keys";
    // The Smartphone shows the soft keys alone; the Pocket PC draws the buttons too.
    if (!is_smartphone_device()) {
      EXPECT_TRUE(yes && no) << "both drawn as well";
    }
  }
}

TEST_F(Dialogs, AReportShowsItsText) {
  FormReport report(nullptr, *skin, u"The ringtone could not be made.");
  EXPECT_EQ(run_modal(report, "wait form FormReport\nexpect text frmReport \"The ringtone could not be made.\"\n" +
                                  press("btnOk")),
            "");
}

TEST_F(Dialogs, ConvertingClosesByItselfWhenTheFileIsMade) {
  const std::string source = test::pcm_wav("converting.wav", {2, 16, 44100, 3.0, 0.25, 440});
  const std::string out = target(".mp3");
  auto probe = open_media_file(test::device(source));
  const SourceClock clock(probe->reader());
  FormConverting converting(nullptr, *skin, test::device(source), test::device(out), clock.units(0.5),
                            clock.units(2.5));
  EXPECT_EQ(converting.output_bitrate(), 64000);
  EXPECT_TRUE(converting.has_room());
  bool finished = false;
  // A short fragment may be done before a script could see the form: run_conversion
  // returning with nobody pressing anything is what shows that the form closed itself.
  EXPECT_EQ(run_while(ended(out, "written"), [&] { finished = converting.run_conversion(); }), "");
  EXPECT_TRUE(finished);
  EXPECT_EQ(converting.outcome(), conversion::Outcome::written);
  EXPECT_TRUE(fs::exists(out));
}

// Cancelling in either pass leaves the file the user agreed to replace as it was, and
// nothing else behind. The long silent file gives both passes time.
class CancelledConversion : public Dialogs, public testing::WithParamInterface<int> {};

TEST_P(CancelledConversion, LeavesAnOlderFileUntouchedAndNothingElse) {
  const int pass = GetParam();
  const std::string source = long_silent_wav(0.5);
  const std::string out = target(std::to_string(pass) + ".mp3");
  test::write_file(out, {'o', 'l', 'd'});
  auto probe = open_media_file(test::device(source));
  FormConverting converting(nullptr, *skin, test::device(source), test::device(out), 0, probe->reader().length());
  const std::string wait_for_pass = pass == 1
                                        ? "expect text frmConverting \"Measuring the loudness…\"\n"
                                        : "wait log \"file=" + fs::path(out).filename().string() + " pass=2\" 60\n";
  // Where Cancel is drawn it has the focus, not the bar that only shows progress.
  const std::string focus = is_smartphone_device() ? "" : "expect control btnCancel focused\n";
  bool done = true;
  EXPECT_EQ(run_while("wait form FormConverting\n" + focus + wait_for_pass + press("btnCancel") + ended(out, "stopped"),
                      [&] { done = converting.run_conversion(); }),
            "");
  EXPECT_FALSE(done);
  EXPECT_EQ(test::read_file(out), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  for (const auto& entry : fs::directory_iterator(test::fixture_folder())) {
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
  }
}

INSTANTIATE_TEST_SUITE_P(Passes, CancelledConversion, testing::Values(1, 2));

TEST_F(Dialogs, AFragmentBeyondTwoGigabytesIsSavedFromWhereItIs) {
  // A second of tone at 4 hours into the long file; silence elsewhere.
  const LongWav wav = long_wav_with_tone_at(4 * 3600.0, 1.0);
  const std::string out = target(".mp3");
  auto probe = open_media_file(test::device(wav.path));
  const SourceClock clock(probe->reader());
  const std::int64_t left = clock.units(4 * 3600.0 - 0.5), right = clock.units(4 * 3600.0 + 1.5);
  ASSERT_GT(left, std::int64_t{1} << 31);
  FormConverting converting(nullptr, *skin, test::device(wav.path), test::device(out), left, right);
  EXPECT_EQ(run_while(ended(out, "written"), [&] { converting.run_conversion(); }), "");
  const Decoded made = decode(out);
  EXPECT_NEAR(made.seconds, 2.0, 0.1);
  EXPECT_GT(made.peak, 0.7);  // the tone is there, lifted to three quarters
}

TEST_F(Dialogs, AboutShowsTheProductFromTheDialogSkin) {
  const ScreenInfo screen = screen_info();
  auto dialogs =
      std::make_unique<Properties>(from_host_path(std::string(CADENZO_APP_DIR) + "/skins/settings/dialogs.skin"),
                                   platform::Size{screen.width, screen.height}, platform::Size{0, 0});
  Form main(nullptr, skin.get(), u"", nullptr);
  EXPECT_EQ(run_while("wait form FormAbout\nexpect text frmProduct \"XAMO Cadenzo 1.24\"\n" + press("btnClose"),
                      [&] { EXPECT_TRUE(show_about(main, *skin, dialogs)); }),
            "");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(Dialogs, AboutWithoutItsSkinSaysSoAndShowsNothing) {
  // The dialog skin is looked for beside the running binary: a test binary has none.
  std::unique_ptr<Properties> dialogs;
  Form main(nullptr, skin.get(), u"", nullptr);
  EXPECT_FALSE(show_about(main, *skin, dialogs));
  ASSERT_EQ(boxes.size(), 1u);
  // The headline, the file, and why.
  EXPECT_EQ(boxes[0].text.rfind(u"The skin could not be loaded:\n", 0), 0u);
  EXPECT_NE(boxes[0].text.find(u"dialogs.skin\nCannot open the file"), WString::npos);
  EXPECT_EQ(boxes[0].caption, u"Cadenzo");
  EXPECT_FALSE(dialogs);
}

}  // namespace
}  // namespace cadenzo::testing_forms
