// The ringtone maker end to end: the real program, headless, driven by scripts that
// name controls, on a Pocket PC (240x320, classic menu bar), a Pocket PC with soft
// keys (480x640) and a Smartphone (176x220, keys and soft keys only).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "audio/ffmpeg/ffmpeg_module.h"
#include "audio/readers/media_file.h"
#include "audio/support/fixtures.h"
#include "base/host_path.h"
#include "base/ini_file.h"
#include "e2e/program_world.h"
#include "support/child_process.h"
#include "workflow/main_form/source_clock.h"
#include "workflow/support/long_wav.h"

namespace cadenzo::e2e {
namespace {

namespace fs = std::filesystem;
using testing_forms::decode;

constexpr int song_rate = 44100;
constexpr int song_align = 4;  // 16-bit stereo

class Workflow : public testing::TestWithParam<Device> {
 protected:
  void SetUp() override {
    world = std::make_unique<ProgramWorld>(testing::UnitTest::GetInstance()->current_test_info()->name());
    song = world->music() / "song.wav";
    test::write_file(song.string(), test::wav_bytes({2, 16, song_rate, 12.0, 0.5, 440},
                                                    test::synthesize({2, 16, song_rate, 12.0, 0.5, 440})));
    world->write_settings(world->music(), song);
  }
  const Device& device() const { return GetParam(); }
  fs::path ring(const std::string& name) const { return world->ringtone_folder(device()) / name; }

  // The borders as the form logged them on its last line holding `what`, in seconds.
  std::pair<double, double> borders(const std::string& what) const {
    const auto lines = world->log_lines("FormMain::" + what + " left=");
    if (lines.empty()) {
      ADD_FAILURE() << "no " << what << " line";
      return {};
    }
    long long left = 0, right = 0;
    std::sscanf(lines.back().c_str() + lines.back().find("left="), "left=%lld right=%lld", &left, &right);
    return {double(left) / (song_rate * song_align), double(right) / (song_rate * song_align)};
  }

  // What the report after a save says: the file's name, then its folder the desktop's
  // way ("~/..." or "/..."), never with the device's "\".
  static std::string saved_in(const std::string& name) { return "^Saved as " + name + "[.]mp3 in [~/][^\\\\]*$"; }

  // Opens the song the settings select and catches a fragment while it plays: from
  // about 1 s to about 3 s of the song.
  static std::string catch_fragment() {
    return "wait form FormMain\n"
           "key Enter\n"
           "wait control btnStart visible\nwait settled\n"
           "wait log \"FormMain::start_preview position=0 \" 5\n"
           "wait position 1\n"
           "press control btnStart\n"
           "wait control btnFinish visible\nwait settled\n"
           "wait position 3\n"
           "press control btnFinish\n"
           "wait control chkPlay visible\nwait settled\n";
  }

  std::unique_ptr<ProgramWorld> world;
  fs::path song;
};

TEST_P(Workflow, CatchFineTuneAndSaveMakesTheRingtone) {
  const fs::path made = ring("song_001.mp3");
  const fs::path shot = world->root() / (std::string(device().name) + ".png");
  world->run(device(), catch_fragment() +
                           "press control btnExact\n"
                           "wait control btnRightStart visible\nwait settled\n"
                           "press control btnRightStart\n"
                           "press control btnRightStart\n"
                           "wait log \"FormMain::replay_after_steps \" 2\n"
                           "press control btnConfirm\n"
                           "wait control btnLeftFinish visible\nwait settled\n"
                           "press control btnLeftFinish\n"
                           "screenshot " +
                           quoted(shot.string()) +
                           "\n"
                           "press control btnConfirm\n"
                           "wait control chkPlay visible\nwait settled\n"
                           "press control btnSave\n"
                           "wait form FormSave\n"
                           "press control btnOk\n"
                           "wait file " +
                           quoted(made.string()) +
                           " 30\n"
                           "wait form FormReport 30\n"
                           "expect text frmReport matches " +
                           quoted(saved_in("song_001")) +
                           "\n"
                           "press control btnOk\n"
                           "wait form FormMain 30\n"
                           "expect control chkPlay visible\n");
  const auto caught = borders("catch_finish");
  const auto saved = borders("save_ringtone");
  EXPECT_NEAR(caught.second - caught.first, 2.0, 0.6);    // what was heard between the two presses
  EXPECT_NEAR(saved.first, caught.first + 0.2, 0.001);    // two steps later
  EXPECT_NEAR(saved.second, caught.second - 0.1, 0.001);  // one step earlier
  // Once the steps stopped, the loop started again from the moved start.
  const auto replays = world->log_lines("FormMain::replay_after_steps position=");
  ASSERT_FALSE(replays.empty());
  EXPECT_EQ(std::stoll(replays.front().substr(replays.front().find('=') + 1)),
            std::llround(saved.first * song_rate * song_align));
  const auto mp3 = decode(made.string());
  EXPECT_EQ(mp3.channels, 1);
  EXPECT_NEAR(mp3.seconds, saved.second - saved.first, 0.2);
  // Lifted from half scale to three quarters; at the cut edges the encoder may ring above it.
  EXPECT_NEAR(mp3.peak_inside, 0.75, 0.05);
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_TRUE(world->log_lines("FfmpegModule").empty()) << "a WAV song and an MP3 ring tone need no FFmpeg";
}

// The save panel's menu: an iPhone ring tone at even loudness, fading out over its last
// second; the choice is kept in the settings file.
TEST_P(Workflow, TheMenuMakesAnIPhoneRingToneAtEvenLoudnessWithAFadeOut) {
  const fs::path made = ring("song_001.m4r");
  world->run(device(), catch_fragment() +
                           "menu \"Menu\"\nchoose \"Format\"\nchoose \"iPhone (M4R)\"\n"
                           "menu \"Menu\"\nchoose \"Level\"\nchoose \"Even loudness\"\n"
                           "menu \"Menu\"\nchoose \"Fade out\"\nchoose \"1 s\"\n"
                           "press control btnSave\n"
                           "wait form FormSave\n"
                           "press control btnOk\n"
                           "wait file " +
                           quoted(made.string()) +
                           " 30\n"
                           "wait form FormReport 30\n"
                           "expect text frmReport matches \"^Saved as song_001[.]m4r in \"\n"
                           "press control btnOk\n"
                           "wait form FormMain 30\n"
                           "expect control chkPlay visible\n");
  const test::Probe probe = test::ffprobe(made.string());
  EXPECT_EQ(probe.codec, "aac");
  EXPECT_EQ(probe.brand, "M4A ");
  EXPECT_EQ(probe.channels, 1);
  const auto saved = borders("save_ringtone");
  EXPECT_NEAR(probe.seconds, saved.second - saved.first, 0.01);
  // A steady tone: the fade takes the loudness of its last second, not the target.
  const test::Loudness loudness = test::ffmpeg_loudness(made.string());
  EXPECT_LT(loudness.integrated, -13.5);
  EXPECT_GT(loudness.integrated, -17.0);
  EXPECT_LE(loudness.true_peak, -0.6);
  // The fade out: full a second before the end, half at half a second, silence at the end.
  const auto samples = test::ffmpeg_decode_mono(made.string(), song_rate);
  const auto end = static_cast<std::size_t>(std::llround(probe.seconds * song_rate));
  ASSERT_GT(end, static_cast<std::size_t>(song_rate + 2205));
  ASSERT_LE(end, samples.size());
  const auto level = [&](std::size_t centre) {
    double peak = 0;
    for (std::size_t i = centre - 100; i < centre + 100; ++i) peak = std::max(peak, std::abs(samples[i]) / 32768.0);
    return peak;
  };
  const double full = level(end - song_rate - 1000);
  EXPECT_NEAR(level(end - song_rate / 2) / full, 0.5, 0.08);
  EXPECT_LT(level(end - 101) / full, 0.02);
  IniFile settings(from_host_path((world->program_folder() / "Settings.ini").string()));
  EXPECT_EQ(settings.get(u"Format", u""), u"m4r");
  EXPECT_EQ(settings.get(u"Level", u""), u"loudness");
  EXPECT_EQ(settings.get(u"FadeOut", u""), u"1000");
  EXPECT_EQ(world->log_lines("FfmpegModule loaded").size(), 1u);
}

// Borders typed in "Set times" to the millisecond: the ring tone made from an MP3
// starts there within 1 ms of the WAV the MP3 was made from and lasts as long as asked
// within 2 ms, as FFmpeg decodes both.
TEST_P(Workflow, TypedBordersCutTheRingToneToTheSample) {
  const test::EncodedKind& kind = test::encoded_kinds().front();  // MP3 at a constant rate
  const test::EncodedSong made_from = test::encoded_song(kind, "typed");
  song = world->music() / "typed.mp3";
  fs::copy_file(made_from.path, song);
  world->write_settings(world->music(), song);
  const fs::path made = ring("typed_001.mp3");
  const double from = 0.737, to = 2.252;
  // The song is three seconds long: Start during the start delay (or soon after it),
  // Finish half-way through, the fragment longer than the shortest one.
  world->run(device(),
             "wait form FormMain\n"
             "key Enter\n"
             "wait control btnStart visible\n"
             "wait settled\n"
             "press control btnStart\n"
             "wait control btnFinish visible\n"
             "wait settled\n"
             "wait position 1.5\n"
             "press control btnFinish\n"
             "wait control chkPlay visible\n"
             "wait settled\n"
             "press control btnTimes\n"
             "wait form FormTimes\n"
             "expect control edtFrom focused\n"
             "text \"0:00.737\"\n"
             "key Down\n"
             "expect control edtTo focused\n"
             "text \"0:02.252\"\n"
             "press control btnOk\n"
             "wait form FormMain\n"
             "expect text frmFrom \"0:00.7\"\n"
             "expect text frmTo \"0:02.3\"\n"
             "expect text frmLength \"0:01.5\"\n"
             "press control btnSave\n"
             "wait form FormSave\n"
             "press control btnOk\n"
             "wait file " +
                 quoted(made.string()) +
                 " 30\n"
                 "wait form FormReport 30\n"
                 "expect text frmReport matches " +
                 quoted(saved_in("typed_001")) +
                 "\n"
                 "press control btnOk\n"
                 "wait form FormMain 30\n");
  const int rate = kind.tone.sample_rate;
  const auto ringtone = test::ffmpeg_decode_mono(made.string(), rate);
  EXPECT_NEAR(static_cast<double>(ringtone.size()) / rate, to - from, 0.002);
  ASSERT_GT(ringtone.size(), 4096u);
  const auto wav = test::ffmpeg_decode_mono(made_from.wav, rate);
  const std::vector<std::int16_t> start(ringtone.begin(), ringtone.begin() + 4096);
  const int lag = test::best_lag(wav, std::llround(from * rate), start, rate / 100);
  EXPECT_LE(std::abs(lag), rate / 1000) << "off by " << lag << " samples";
}

// Just past an iPhone's 40 s, the question before an M4R says how long the ring tone
// is, rounded up so that it never reads as the limit itself.
TEST_P(Workflow, AnM4RJustPastFortySecondsSaysHowLongItIs) {
  song = world->music() / "forty.wav";
  fs::copy_file(test::pcm_wav("forty-one.wav", {1, 16, 8000, 41.0, 0.5, 440}), song);
  world->write_settings(world->music(), song);
  world->run(device(), catch_fragment() +
                           "menu \"Menu\"\nchoose \"Format\"\nchoose \"iPhone (M4R)\"\n"
                           "press control btnTimes\n"
                           "wait form FormTimes\n"
                           "text \"0:00\"\n"
                           "key Down\n"
                           "text \"0:40.001\"\n"
                           "press control btnOk\n"
                           "wait form FormMain\n"
                           "press control btnSave\n"
                           "wait form FormSave\n"
                           "press control btnOk\n"
                           "wait form FormYesNo\n"
                           "expect text frmReport matches \"^This ringtone lasts 0:40[.]1, and an iPhone\"\n"
                           "press control btnNo\n"
                           "wait form FormMain\n"
                           "expect control chkPlay visible\n");
  EXPECT_FALSE(fs::exists(ring("forty_001.m4r")));
}

// Slips are forgiven: the second tap of a double tap (50 ms apart) does not press the
// button that took the first one's place; a fragment too short is explained and the end
// caught again with the start kept; Esc on the save panel asks before the fragment goes,
// with No at hand.
TEST_P(Workflow, SlipsAreForgivenAndExplained) {
  world->run(device(),
             "wait form FormMain\n"
             "key Enter\n"
             "wait control btnStart visible\n"
             "wait log \"FormMain::start_preview position=0 \" 5\n"
             "wait position 0.5\n"
             "tap control btnStart\n"
             "wait 0.05\n"
             "tap control btnFinish\n"
             "expect control btnFinish visible\n"
             "expect log \"FormMain::slip_guard ignored a click\"\n"
             "wait settled\n"
             // Left goes back to the start (no further while it is caught): an end
             // caught at once is too short, however long the steps took.
             "key Left\n"
             "press control btnFinish\n"
             "wait form FormReport\n"
             "expect text frmReport matches \"longer than half a second\"\n"
             "press control btnOk\n"
             "wait form FormMain\n"
             "expect control btnFinish visible\n"
             "wait position 2\n"
             "press control btnFinish\n"
             "wait control chkPlay visible\n"
             "wait settled\n"
             "key Esc\n"
             "wait form FormYesNo\n"
             "expect text frmReport \"Discard the marked ringtone?\"\n" +
                 // The Smartphone's Yes and No are soft keys, no control to focus.
                 std::string(device().smartphone() ? "" : "expect control btnNo focused\n") +
                 "press control btnNo\n"
                 "wait form FormMain\n"
                 "expect control chkPlay visible\n"
                 // The focus leaves the first control (on a Smartphone the buttons are
                 // soft keys: nothing to move to).
                 + std::string(device().smartphone() ? "" : "key Down\nexpect control btnExact focused\n") +
                 "key Esc\n"
                 "wait form FormYesNo\n"
                 "press control btnYes\n"
                 "wait form FormMain\n"
                 "wait control lstFiles visible\n"
                 // A new fragment's save panel starts at its first control again.
                 "wait settled\n"
                 "key Enter\n"
                 "wait control btnStart visible\n"
                 "wait settled\n"
                 "press control btnStart\n"
                 "wait control btnFinish visible\n"
                 "wait settled\n"
                 "wait position 1.5\n"
                 "press control btnFinish\n"
                 "wait control chkPlay visible\n" +
                 std::string(device().smartphone() ? "" : "expect control chkPlay focused\n"));
  // One start for the first fragment: the too-short end kept it, and the second end was
  // measured from it.
  EXPECT_EQ(world->log_lines("FormMain::catch_start").size(), 2u);
  EXPECT_EQ(world->log_lines("FormMain::report_too_short").size(), 1u);
  const auto finish = borders("catch_finish");
  EXPECT_GT(finish.second - finish.first, 0.5);
}

// Only the control that came under the pointer is guarded after a panel change: a tap
// on another one right after it is meant, and counts at once.
TEST_P(Workflow, ATapElsewhereRightAfterAPanelChangeCounts) {
  if (device().smartphone()) GTEST_SKIP() << "the save panel's controls are soft keys there";
  world->run(device(),
             "wait form FormMain\n"
             "key Enter\n"
             "wait control btnStart visible\nwait settled\n"
             "wait log \"FormMain::start_preview position=0 \" 5\n"
             "wait position 1\n"
             "press control btnStart\n"
             "wait control btnFinish visible\nwait settled\n"
             "wait position 2.5\n"
             "tap control btnFinish\n"
             "wait control chkPlay visible\n"
             "tap control chkPlay\n"
             "expect control chkPlay checked\n");
  EXPECT_TRUE(world->log_lines("FormMain::slip_guard ignored").empty());
}

// A refused name is explained, then the prompt is back with the name as typed, all of
// it selected so that typing replaces it; on a Smartphone, Back empties the box and a
// second Back leaves the prompt.
TEST_P(Workflow, ARefusedNameComesBackToThePromptToBeMended) {
  const std::string leave = device().smartphone()
                                ? "key Esc\nexpect text edtName \"\"\nkey Esc\n"
                                : "text \"fine\"\nexpect text edtName \"fine\"\npress control btnCancel\n";
  world->run(device(), catch_fragment() +
                           "press control btnSave\n"
                           "wait form FormSave\n"
                           // The folder the desktop's way, without the device's "\".
                           "expect text frmReport matches " +
                           quoted("saved in [~/][^\\\\]*$") +
                           "\n"
                           "text \"a/b\"\n"
                           "press control btnOk\n"
                           "wait form FormReport\n"
                           "press control btnOk\n"
                           "wait form FormSave\n"
                           "expect text edtName \"a/b\"\n" +
                           leave +
                           "wait form FormMain\n"
                           "expect control chkPlay visible\n");
  EXPECT_FALSE(fs::exists(ring("")) && !fs::is_empty(ring("")));
}

TEST_P(Workflow, AssignSavesMakesItTheRingToneAndEnds) {
  const fs::path made = ring("song_001.mp3");
  world->run(device(), catch_fragment() +
                           "press control btnAssign\n"
                           "wait form FormSave\n"
                           "press control btnOk\n"
                           "wait file " +
                           quoted(made.string()) +
                           " 30\n"
                           "wait log \"assign \" 30\n"
                           "wait form FormReport\n"
                           "expect text frmReport \"song_001.mp3 is now your ring tone.\"\n"
                           "press control btnOk\n");
  const std::string sound = world->registry("get", {"HKEY_CURRENT_USER\\ControlPanel\\Sounds\\RingTone0", "Sound"});
  EXPECT_EQ(to_host_path(to_wide(sound)), made.string());
  EXPECT_EQ(world->log_lines("FormMain::on_command Exit").size(), 0u);  // it ended by itself
}

TEST_P(Workflow, EscDuringTheStartDelayPlaysNothing) {
  world->run(device(),
             "wait form FormMain\n"
             "key Enter\n"
             "wait control btnStart visible\nwait settled\n"
             "key Esc\n"
             "wait control lstFiles visible\n"
             "wait 1.5\n");
  EXPECT_TRUE(world->log_lines("FormMain::start_preview").empty());
}

TEST_P(Workflow, AnIncomingCallStopsThePreview) {
  world->run(device(),
             "wait form FormMain\n"
             "key Enter\n"
             "wait log \"FormMain::start_preview position=0 \" 5\n"
             "registry HKEY_LOCAL_MACHINE\\System\\State\\Phone \"Active Call Count\" dword 1\n"
             "wait log do_cancel 5\n"
             "wait control lstFiles visible\n"
             "registry HKEY_LOCAL_MACHINE\\System\\State\\Phone \"Active Call Count\" dword 0\n");
  EXPECT_EQ(world->log_lines("FormMain::on_command Cancel").size(), 1u);
}

// Opening the selected song, which is reported as unplayable, back on the file list.
const std::string refused_song =
    "wait form FormMain\nwait settled\n"
    "key Enter\n"
    "wait log Invalid_media_type 5\n"
    "key Enter\n"
    "expect control lstFiles visible\n";

// The file panel as a newcomer meets it: the heading names the folder, ".." leads up,
// names beginning with "." are not listed, and a letter goes round the entries that
// begin with it.
TEST_P(Workflow, TheFilePanelNamesItsFolderAndJumpsByLetter) {
  const auto tune = test::wav_bytes({1, 16, 8000, 0.5, 0.5, 440}, test::synthesize({1, 16, 8000, 0.5, 0.5, 440}));
  fs::create_directories(world->music() / "Podcasts");
  for (const fs::path& path : {world->music() / "second.wav", world->music() / ".aaa hidden.wav",
                               world->music() / "Podcasts" / "episode.wav"}) {
    test::write_file(path.string(), tune);
  }
  world->run(device(),
             "wait form FormMain\n"
             "expect text frmFileTitle \"Music\"\n"
             "text \"s\"\nexpect text lstFiles \"second.wav\"\n"
             "text \"s\"\nexpect text lstFiles \"song.wav\"\n"
             "text \"s\"\nexpect text lstFiles \"second.wav\"\n"
             "text \"p\"\nexpect text lstFiles \"Podcasts\"\n"
             "key Down\nexpect text lstFiles \"second.wav\"\n"  // the hidden one lies between, unlisted
             "key Up\nkey Enter\n"
             "wait 0.3\n"
             "expect text frmFileTitle \"Podcasts\"\n"
             "text \"e\"\nexpect text lstFiles \"episode.wav\"\n"
             "key Up\nexpect text lstFiles \"..\"\n"
             "key Enter\nwait 0.3\n"
             "expect text frmFileTitle \"Music\"\n");
}

// A WebM with Opus, as video downloads give it, from the list to a saved ring tone.
TEST_P(Workflow, AWebmFromTheListIsCutAndSaved) {
  const fs::path webm = world->music() / "clip.webm";
  const std::string made_from =
      test::encoded_with("e2e_clip.webm", test::Tone{2, 16, 48000, 8.0, 0.5, 440},
                         {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "libopus", "-b:a", "96k", "OUT"});
  fs::copy_file(made_from, webm, fs::copy_options::overwrite_existing);
  world->write_settings(world->music(), webm);
  const fs::path made = ring("clip_001.mp3");
  world->run(device(),
             "wait form FormMain\n"
             "expect text lstFiles \"clip.webm\"\n" +
                 catch_fragment() +
                 "press control btnSave\n"
                 "wait form FormSave\n"
                 "press control btnOk\n"
                 "wait file " +
                 quoted(made.string()) +
                 " 30\n"
                 "wait form FormReport 30\n"
                 "expect text frmReport matches " +
                 quoted(saved_in("clip_001")) +
                 "\n"
                 "press control btnOk\n"
                 "wait form FormMain 30\n");
  const auto lines = world->log_lines("FormMain::save_ringtone left=");
  ASSERT_FALSE(lines.empty());
  long long left = 0, right = 0;
  std::sscanf(lines.back().c_str() + lines.back().find("left="), "left=%lld right=%lld", &left, &right);
  const auto mp3 = decode(made.string());
  EXPECT_EQ(mp3.channels, 1);
  EXPECT_NEAR(mp3.seconds, double(right - left) / 48000, 0.1) << "the borders are the song's samples";
  EXPECT_NEAR(mp3.seconds, 2.0, 0.6);
  EXPECT_NEAR(mp3.peak_inside, 0.75, 0.05);
}

TEST_P(Workflow, AFileNoReaderTakesIsRefused) {
  const fs::path broken = world->music() / "broken.mp3";
  std::ofstream(broken) << "not a sound";
  world->write_settings(world->music(), broken);
  world->run(device(), refused_song);
  EXPECT_TRUE(world->log_lines("FormMain::start_preview").empty());
}

TEST_P(Workflow, TurningTheScreenKeepsThePreviewAndTheFragment) {
  world->run(device(),
             "wait form FormMain\n"
             "key Enter\n"
             "wait log \"FormMain::start_preview position=0 \" 5\n"
             "wait position 0.5\n"
             "press control btnStart\n"
             "wait control btnFinish visible\nwait settled\n"
             "rotate\n"
             "wait position 2\n"
             "expect control btnFinish visible\n"
             "screenshot " +
                 quoted((world->root() / "turned.png").string()) +
                 "\n"
                 "press control btnFinish\n"
                 "wait control chkPlay visible\nwait settled\n");
  EXPECT_EQ(world->log_lines("FormMain::start_preview").size(), 1u);  // it played on
  const auto start = borders("catch_start");
  const auto finish = borders("catch_finish");
  EXPECT_EQ(start.first, finish.first);
  EXPECT_GT(finish.second - finish.first, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Devices, Workflow, testing::ValuesIn(devices()),
                         [](const auto& info) { return std::string(info.param.name); });
// The whole workflow again on the turned Smartphone, whose forms are its own.
INSTANTIATE_TEST_SUITE_P(Turned, Workflow, testing::Values(Device{"SmartphoneTurned", "smartphone", "220x176"}),
                         [](const auto& info) { return std::string(info.param.name); });

// What needs one device only: the rules do not depend on it.
class OneDevice : public Workflow {};

// Cancelling either pass after agreeing to replace a file leaves that file as it was
// and nothing else. An hour of silence gives both passes time.
TEST_P(OneDevice, CancellingASaveLeavesAnOlderFileIntact) {
  song = world->music() / "silence.wav";
  fs::create_symlink(testing_forms::long_silent_wav(2.0), song);  // a copy would not stay sparse
  world->write_settings(world->music(), song);
  fs::create_directories(ring(""));
  std::ofstream(ring("silence_001.mp3")) << "old";
  std::string keys;
  for (int i = 0; i < 10; ++i) keys += "key Right\n";
  for (int pass : {1, 2}) {
    SCOPED_TRACE(pass);
    world->forget_log();
    world->run(device(),
               "wait form FormMain\nkey Enter\nwait control btnStart visible\nwait settled\n"
               "wait log \"FormMain::start_preview position=0 \" 5\n"
               "press control btnStart\nwait control btnFinish visible\nwait settled\n" +
                   keys +
                   "press control btnFinish\nwait control chkPlay visible\nwait settled\n"
                   "press control btnSave\nwait form FormSave\ntext \"silence_001\"\npress control btnOk\n"
                   "wait form FormYesNo\npress control btnYes\nwait form FormConverting\n" +
                   (pass == 1 ? "expect text frmConverting \"Measuring the loudness…\"\n"
                              : "wait log \"file=silence_001.mp3 pass=2\" 60\n") +
                   "press control btnCancel\n"
                   "wait form FormMain 30\n"
                   "expect control chkPlay visible\n");
    std::ifstream in(ring("silence_001.mp3"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(ring(""))) ++files;
    EXPECT_EQ(files, 1);
  }
}

TEST_P(OneDevice, LeftAtTheStartPlaysTheSongAgainAfterTheDelay) {
  world->run(device(),
             "wait form FormMain\n"
             "key Enter\n"
             "wait log \"FormMain::start_preview position=0 \" 5\n"
             "key Left\n"
             "wait position 0.5\n"
             "expect control btnStart visible\n");
  EXPECT_EQ(world->log_lines("FormMain::start_preview position=0 ").size(), 2u);
}

TEST_P(OneDevice, ReplaceAnsweredNoKeepsTheFile) {
  fs::create_directories(ring(""));
  std::ofstream(ring("song_001.mp3")) << "old";
  world->run(device(), catch_fragment() +
                           "press control btnSave\nwait form FormSave\ntext \"song_001\"\npress control btnOk\n"
                           "wait form FormYesNo\npress control btnNo\n"
                           "wait form FormMain\nexpect control chkPlay visible\n");
  std::ifstream in(ring("song_001.mp3"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
}

// Quitting while a save runs stops the conversion: nothing is written afterwards, and
// the program does not wait for the conversion to end.
TEST_P(OneDevice, QuittingDuringASaveWritesNothing) {
  song = world->music() / "silence.wav";
  fs::create_symlink(testing_forms::long_silent_wav(2.0), song);
  world->write_settings(world->music(), song);
  std::string keys;
  for (int i = 0; i < 10; ++i) keys += "key Right\n";
  world->run(device(),
             "wait form FormMain\nkey Enter\nwait control btnStart visible\nwait settled\n"
             "press control btnStart\nwait control btnFinish visible\nwait settled\n" +
                 keys +
                 "press control btnFinish\nwait control chkPlay visible\nwait settled\n"
                 "press control btnSave\nwait form FormSave\ntext \"quit\"\npress control btnOk\n"
                 "wait form FormConverting\n"
                 "quit\n");
  EXPECT_FALSE(fs::exists(ring("quit.mp3")));
  EXPECT_EQ(world->log_lines("outcome=stopped").size(), 1u);
  EXPECT_EQ(world->log_lines("FormConverting::run_conversion stopped by the quit").size(), 1u);
}

TEST_P(OneDevice, TheSongItselfIsNeverTheTarget) {
  // The song is an MP3 in the ring-tone folder: its name in another case names it, and
  // so does a link to it.
  fs::create_directories(ring(""));
  const fs::path source = ring("Tone.mp3");
  fs::copy_file(test::mp3_file("tone.mp3", {2, 16, song_rate, 6.0, 0.5, 440}), source);
  fs::create_symlink(source, ring("Link.mp3"));
  world->write_settings(ring(""), source);
  const std::string refused =
      "wait form FormReport\n"
      "expect text frmReport \"The ringtone cannot replace the song it is made from. Choose another name.\"\n"
      "press control btnOk\nwait form FormMain\nexpect control chkPlay visible\n";
  world->run(device(), catch_fragment() +
                           "press control btnSave\nwait form FormSave\ntext \"tone\"\npress control btnOk\n" + refused +
                           "press control btnSave\nwait form FormSave\ntext \"Link\"\npress control btnOk\n" + refused);
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(ring(""))) ++files;
  EXPECT_EQ(files, 2);
}

// Without FFmpeg's module an M4A song is refused as unplayable and an M4R ring tone
// is refused before a name is asked for; the log says why.
TEST_P(OneDevice, AMissingFfmpegModuleIsReported) {
  fs::remove(ffmpeg::module_beside(world->program_folder()));
  world->run(device(), catch_fragment() +
                           "menu \"Menu\"\nchoose \"Format\"\nchoose \"iPhone (M4R)\"\n"
                           "press control btnSave\n"
                           "wait form FormReport\n"
                           "expect text frmReport matches \"^The ringtone could not be made: the part of Cadenzo that "
                           "writes this format is missing\"\n"
                           "press control btnOk\nwait form FormMain\nexpect control chkPlay visible\n");
  EXPECT_EQ(world->log_lines("ERROR: FfmpegModule no ").size(), 1u);
  EXPECT_TRUE(world->log_lines("FormSave name=").empty()) << "a name was asked for";

  const std::string m4a = test::encoded_with("missing-module.m4a", {1, 16, song_rate, 1.0, 0.5, 440},
                                             {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "aac", "OUT"});
  song = world->music() / "song.m4a";
  fs::copy_file(m4a, song);
  world->write_settings(world->music(), song);
  world->forget_log();
  world->run(device(), refused_song);
  EXPECT_TRUE(world->log_lines("FormMain::start_preview").empty());
  EXPECT_EQ(world->log_lines("ERROR: FfmpegModule no ").size(), 1u);
}

TEST_P(OneDevice, TheSettingsComeBackAtTheNextStart) {
  const fs::path first = world->music() / "a.wav";
  fs::copy_file(song, first);
  // Song is selected; Up moves to a.wav, which the settings keep.
  world->run(device(), "wait form FormMain\nkey Up\n");
  EXPECT_EQ(world->settings_text(), "CurrentFolder=" + world->music().string() + ";SelectedPath=" + first.string());
  world->run(device(), "wait form FormMain\nkey Enter\nwait log \"FormMain::start_preview position=0 \" 5\n");
  const auto started = world->log_lines("FormMain::start_preview");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_NE(started[0].find("a.wav"), std::string::npos) << started[0];
}

TEST_P(OneDevice, AFirstStartShowsTheMusicFolder) {
  fs::remove(world->program_folder() / "Settings.ini");
  world->run(device(), "wait form FormMain\nkey Down\nkey Enter\nwait log \"FormMain::start_preview position=0 \" 5\n");
  const auto started = world->log_lines("FormMain::start_preview");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_NE(started[0].find("song.wav"), std::string::npos) << started[0];
}

// The file panel's menu: Help (opened by the desktop's opener), About (after which the
// settings are saved) and the languages, which switch every text at once.
TEST_P(Workflow, TheMenuOpensHelpShowsAboutAndSwitchesTheLanguage) {
  const fs::path settings = world->program_folder() / "Settings.ini";
  fs::remove(settings);
  const fs::path opener = world->root() / "opener", opened = world->root() / "opened";
  std::ofstream(opener) << "#!/bin/sh\necho \"$1\" > " << opened.string() << "\n";
  fs::permissions(opener, fs::perms::owner_all);
  setenv("CADENZO_OPENER", opener.c_str(), 1);
  world->run(device(),
             "wait form FormMain\n"
             "menu \"Menu\"\n"
             "choose \"Help\"\n"
             "wait file " +
                 quoted(opened.string()) +
                 "\n"
                 "menu \"Menu\"\n"
                 "choose \"About\"\n"
                 "wait form FormAbout\n"
                 "expect text frmProduct \"XAMO Cadenzo 1.24\"\n"
                 "press control btnClose\n"
                 "wait form FormMain\n"
                 "expect file " +
                 quoted(settings.string()) +
                 "\n"
                 "menu \"Menu\"\n"
                 "choose \"Language\"\n"
                 "choose \"Deutsch\"\n"
                 "menu \"Menü\"\n"
                 "choose \"Über\"\n"
                 "wait form FormAbout\n"
                 "press control btnClose\n");
  unsetenv("CADENZO_OPENER");
  EXPECT_EQ(world->registry("get", {"HKEY_CURRENT_USER\\Software\\XAMO\\XAMO Cadenzo", "Language"}), "German");
  std::ifstream in(opened);
  std::string page;
  std::getline(in, page);
  EXPECT_EQ(page, (world->program_folder() / "help" / "English.html").string());
}

TEST_P(OneDevice, ASecondCopyHandsItsCommandLineToTheFirst) {
  testing_support::ChildProcess first((world->program_folder() / "cadenzo").string(), [&] {
    auto args = world->program_args(device());
    const fs::path script = world->root() / "first.txt";
    std::ofstream(script) << "wait form FormMain\n"
                             "wait log \"on_instance_command %CommandLineEmpty%\" 20\n";
    args.push_back("--script");
    args.push_back(script.string());
    return args;
  }());
  for (int i = 0; i < 200 && world->log_lines("==== load_settings").empty(); ++i) usleep(20000);
  const auto second = testing_support::run_process((world->program_folder() / "cadenzo").string(),
                                                   world->program_args(device()), 20000);
  EXPECT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(first.wait(30000), 0);
}

// Settings that cannot be read are moved aside, the person is told where they went, and
// the program starts afresh; the next start has nothing to tell.
TEST_P(OneDevice, SettingsThatCannotBeReadAreSetAsideAndReportedOnce) {
  const fs::path settings = world->program_folder() / "Settings.ini";
  std::string garbage(4096, '\0');
  for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<char>((i * 7919 + 13) % 251);
  std::ofstream(settings, std::ios::binary) << garbage;
  const auto damaged_files = [&] {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(world->program_folder()))
      if (entry.path().filename().string().rfind("Settings.ini.damaged-", 0) == 0) found.push_back(entry.path());
    return found;
  };
  world->run(device(),
             "wait form FormMain\n"
             "wait log \"DamagedSettingsNotice shown\" 10\n"
             "key Enter\n"
             "wait form FormMain\n");
  const auto kept = damaged_files();
  ASSERT_EQ(kept.size(), 1u);
  std::ifstream in(kept[0], std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), garbage);
  const auto shown = world->log_lines("DamagedSettingsNotice shown");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(kept[0].filename().string()), std::string::npos) << shown[0];
  IniFile fresh(from_host_path(settings.string()));
  EXPECT_FALSE(fresh.refused());
  EXPECT_NE(fresh.get(u"CurrentFolder", u""), u"") << "the folder the program left";

  world->run(device(), "wait form FormMain\n");
  EXPECT_EQ(world->log_lines("DamagedSettingsNotice shown").size(), 1u);
  EXPECT_EQ(damaged_files(), kept);
}

// The device's language file is damaged: the user is told which file and why, in
// English, the log says so too, and the program speaks English rather than another
// language found beside it.
TEST_P(OneDevice, ADamagedLanguageFileIsReportedAndEnglishTakesItsPlace) {
  const fs::path german = world->program_folder() / "German.lng";
  fs::remove(german);  // the link to the built one
  std::ofstream(german, std::ios::binary) << std::string(
      "\x7f"
      "ELF\x02\x01\x01\0\0\0",
      10);
  const char* old_all = std::getenv("LC_ALL");
  const std::string kept_all = old_all ? old_all : "";
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  world->run(device(),
             "wait log \"run_program tells: The language file German.lng cannot be used: not text\" 10\n"
             "key Enter\n"
             "wait form FormMain\n"
             "menu \"Menu\"\n"
             "key Esc\n");
  if (old_all)
    setenv("LC_ALL", kept_all.c_str(), 1);
  else
    unsetenv("LC_ALL");
  const auto refused = world->log_lines("ERROR: language file ");
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_NE(refused[0].find("German.lng cannot be used: not text (the control character U+007F on line 1)"),
            std::string::npos)
      << refused[0];
  EXPECT_EQ(world->log_lines("Cadenzo is shown in English.").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Devices, OneDevice, testing::Values(devices()[1]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace cadenzo::e2e
