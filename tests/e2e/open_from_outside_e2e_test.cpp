// Songs opened from outside, end to end: named on the command line at the first start,
// handed over by a second copy (as the desktop's "Open with" does), and dropped on the
// screen while a save is under way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "audio/support/fixtures.h"
#include "base/host_path.h"
#include "e2e/program_world.h"
#include "platform/system/utf.h"
#include "support/child_process.h"

namespace cadenzo::e2e {
namespace {

namespace fs = std::filesystem;

class OpenFromOutside : public testing::TestWithParam<Device> {
 protected:
  void SetUp() override {
    world = std::make_unique<ProgramWorld>(testing::UnitTest::GetInstance()->current_test_info()->name());
    const test::Tone tone{2, 16, 44100, 8.0, 0.5, 440};
    fs::create_directories(world->music() / "Other");
    for (const fs::path& song : {first_song(), second_song()}) {
      test::write_file(song.string(), test::wav_bytes(tone, test::synthesize(tone)));
    }
  }
  const Device& device() const { return GetParam(); }
  fs::path first_song() const { return world->music() / "first song.wav"; }
  fs::path second_song() const { return world->music() / "Other" / "second.wav"; }

  // The log line of the preview starting at the beginning of the song.
  static std::string started(const fs::path& song) {
    return "FormMain::start_preview position=0 path=" + platform::utf16_to_utf8(from_host_path(song.string()));
  }

  // The place of the first log line holding `text` among all of them; -1 when none does.
  long first_line(const std::string& text) const {
    const auto lines = world->log_lines("");
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find(text) != std::string::npos) return static_cast<long>(i);
    }
    return -1;
  }

  std::unique_ptr<ProgramWorld> world;
};

TEST_P(OpenFromOutside, ASongOnTheCommandLineReachesTheListeningPanel) {
  world->run(device(),
             "wait form FormMain\n"
             "wait control frmStart visible\n"
             "wait log \"FormMain::start_preview position=0 \" 5\n",
             {first_song().string()});
  const auto started = world->log_lines("FormMain::start_preview");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_NE(started[0].find("first song.wav"), std::string::npos) << started[0];
  // The browser kept the song's folder and the song for the next start.
  EXPECT_EQ(world->settings_text(),
            "CurrentFolder=" + world->music().string() + ";SelectedPath=" + first_song().string());
}

INSTANTIATE_TEST_SUITE_P(Devices, OpenFromOutside, testing::ValuesIn(devices()),
                         [](const auto& info) { return std::string(info.param.name); });

class OpenOnOneDevice : public OpenFromOutside {};

// The second copy is started in the song's folder and names it as a user would in a
// terminal: by a relative name, which the running copy could not resolve itself.
TEST_P(OpenOnOneDevice, ASecondCopyHandsItsSongToTheRunningOneWhichSwitchesToIt) {
  const fs::path script = world->root() / "first.txt";
  std::ofstream(script) << "wait form FormMain\n"
                           "wait control frmStart visible\n"
                           "wait log "
                        << quoted(started(second_song()))
                        << " 30\n"
                           "wait control frmStart visible\n";
  auto args = world->program_args(device());
  args.insert(args.end(), {"--script", script.string(), first_song().string()});
  testing_support::ChildProcess first((world->program_folder() / "cadenzo").string(), args);
  for (int i = 0; i < 250 && world->log_lines("FormMain::start_preview").empty(); ++i) usleep(20000);
  ASSERT_FALSE(world->log_lines("FormMain::start_preview").empty()) << "the first copy never played its song";

  const fs::path here = fs::current_path();
  fs::current_path(second_song().parent_path());
  const auto second = testing_support::run_process((world->program_folder() / "cadenzo").string(),
                                                   {world->program_args(device())[0], "second.wav"}, 20000);
  fs::current_path(here);
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(first.wait(40000), 0);

  EXPECT_EQ(world->log_lines(started(first_song())).size(), 1u);
  EXPECT_EQ(world->log_lines(started(second_song())).size(), 1u);
  EXPECT_EQ(world->settings_text(),
            "CurrentFolder=" + second_song().parent_path().string() + ";SelectedPath=" + second_song().string());
}

// While the running copy shows a message box, a second copy still hands its song to
// the main form behind it; the song opens once the box is answered.
TEST_P(OpenOnOneDevice, ASongHandedOverWhileAMessageBoxIsOpenOpensWhenItIsAnswered) {
  const fs::path script = world->root() / "first.txt";
  std::ofstream(script) << "wait form FormMain\n"
                           "wait log \"OpenRequest::open not found\" 5\n"
                           "wait log \"on_instance_command\" 30\n"
                           "wait 0.5\n"
                           "expect control frmStart hidden\n"
                           "key Enter\n"
                           "wait log "
                        << quoted(started(first_song())) << " 5\n";
  auto args = world->program_args(device());
  args.insert(args.end(), {"--script", script.string(), (world->music() / "gone.wav").string()});
  testing_support::ChildProcess first((world->program_folder() / "cadenzo").string(), args);
  for (int i = 0; i < 250 && world->log_lines("OpenRequest::open not found").empty(); ++i) usleep(20000);
  const auto second =
      testing_support::run_process((world->program_folder() / "cadenzo").string(), {first_song().string()}, 20000);
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(first.wait(40000), 0);
  EXPECT_EQ(world->log_lines(started(first_song())).size(), 1u);
}

// A song dropped while the save dialog is open waits for the save to end: the ring
// tone is made as asked, and then the dropped song opens once the marked fragment may
// go.
TEST_P(OpenOnOneDevice, ASongDroppedDuringASaveOpensWhenTheSaveIsDone) {
  const fs::path ring = world->root() / "data" / "cadenzo" / "Rings" / "during.mp3";
  world->run(device(),
             "wait form FormMain\n"
             "wait control btnStart visible\nwait settled\n"
             "wait log \"FormMain::start_preview position=0 \" 5\n"
             "wait position 1\n"
             "press control btnStart\n"
             "wait control btnFinish visible\nwait settled\n"
             "wait position 2.5\n"
             "press control btnFinish\n"
             "wait control chkPlay visible\nwait settled\n"
             "press control btnSave\n"
             "wait form FormSave\n"
             "drop " +
                 quoted(second_song().string()) +
                 "\n"
                 "wait 0.5\n"
                 "wait form FormSave\n"
                 "text \"during\"\n"
                 "press control btnOk\n"
                 "wait file " +
                 quoted(ring.string()) +
                 " 30\n"
                 "wait form FormReport 30\n"
                 "press control btnOk\n"
                 // The fragment is still marked: the dropped song asks before it goes.
                 "wait form FormYesNo\n"
                 "press control btnYes\n"
                 "wait form FormMain\n"
                 "wait log " +
                 quoted(started(second_song())) +
                 " 5\n"
                 "expect control frmStart visible\n",
             {first_song().string()});
  EXPECT_TRUE(fs::exists(ring));
  const long saved = first_line("FormConverting::run_conversion file=during.mp3 outcome=written");
  ASSERT_GE(saved, 0);
  const auto opens = world->log_lines("OpenRequest::open path=");
  ASSERT_EQ(opens.size(), 2u) << "the song on the command line, then the dropped one";
  EXPECT_NE(opens[0].find("first song.wav"), std::string::npos) << opens[0];
  EXPECT_NE(opens[1].find("second.wav"), std::string::npos) << opens[1];
  EXPECT_GT(first_line(opens[1]), saved) << "the dropped song opened only after the save";
}

INSTANTIATE_TEST_SUITE_P(Devices, OpenOnOneDevice, testing::Values(devices()[1]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cadenzo::e2e
