// Saving as the user meets it, at the level of the forms: what a failed save leaves.
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "audio/readers/media_file.h"
#include "audio/support/fixtures.h"
#include "base/host_path.h"
#include "base/registry_access.h"
#include "workflow/main_form/source_clock.h"
#include "workflow/saving/assign_ringtone.h"
#include "workflow/saving/ringtone_folder.h"
#include "workflow/saving/save_ringtone.h"
#include "workflow/support/shipped_forms.h"

namespace cadenzo::testing_forms {
namespace {

namespace fs = std::filesystem;

// A save that fails after the user agreed to replace a file: the old file stays, no
// success is claimed, nothing becomes the ring tone, and the report names the cause the
// write met. A file-size limit, for this run only, is a cause a test can set.
TEST_F(ShippedForms, AFailedSaveKeepsTheReplacedFileAndAssignsNothing) {
  const std::string source = test::pcm_wav("flow.wav", {2, 16, 44100, 2.0, 0.5, 440});
  const fs::path folder = to_host_path(ringtone_folder());
  fs::create_directories(folder);
  const fs::path old = folder / "flow_failed.mp3";
  test::write_file(old.string(), {'o', 'l', 'd'});
  auto probe = open_media_file(test::device(source));
  const SaveRequest request{test::device(source), 0, SourceClock(probe->reader()).units(1.5), true};
  Form main(nullptr, skin.get(), u"", nullptr);

  signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  const rlimit limit{4000, before.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  WString saved = u"untouched";
  const std::string failure = run_while(
      "wait form FormSave\ntext \"flow_failed\"\n" + press("btnOk") + "wait form FormYesNo\n" + press("btnYes") +
          "wait form FormReport 30\n"
          "expect text frmReport \"The ringtone could not be saved: it would be larger than the largest file allowed "
          "here.\"\n" +
          press("btnOk"),
      [&] { saved = save_ringtone(main, *skin, request); });
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, SIG_DFL);

  EXPECT_EQ(failure, "");
  EXPECT_EQ(saved, u"");
  EXPECT_EQ(test::read_file(old.string()), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
  WString sound;
  EXPECT_FALSE(reg_read_string(ringtone_registry_key, ringtone_registry_value, sound)) << to_host_path(sound);
}

// A song named with 124 Cyrillic letters (248 bytes): the proposed name is cut to the
// host's 255 bytes, so taking it as it stands makes the ring tone.
TEST_F(ShippedForms, TheProposedNameOfALongNonLatinSongCanBeWritten) {
  std::string letters;
  for (int i = 0; i < 124; ++i) letters += "\xD0\x96";
  const std::string source = test::pcm_wav(letters + ".wav", {1, 16, 22050, 1.0, 0.5, 440});
  fs::create_directories(to_host_path(ringtone_folder()));
  auto probe = open_media_file(test::device(source));
  ASSERT_TRUE(probe);
  const SaveRequest request{test::device(source), 0, SourceClock(probe->reader()).units(0.8), false};
  Form main(nullptr, skin.get(), u"", nullptr);
  WString saved;
  const std::string failure = run_while("wait form FormSave\n" + press("btnOk") + "wait form FormReport 30\n" +
                                            "expect text frmReport matches \"^Saved as \"\n" + press("btnOk"),
                                        [&] { saved = save_ringtone(main, *skin, request); });
  EXPECT_EQ(failure, "");
  ASSERT_NE(saved, u"");
  const fs::path written = to_host_path(saved);
  EXPECT_TRUE(fs::exists(written));
  EXPECT_LE(written.filename().string().size(), 255u);
}

}  // namespace
}  // namespace cadenzo::testing_forms
