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
// success is claimed, and nothing becomes the ring tone. A file-size limit stands in
// for a full disk, for this run only.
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
          "expect text frmReport \"The ringtone could not be made. Perhaps there is not enough free space.\"\n" +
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

}  // namespace
}  // namespace cadenzo::testing_forms
