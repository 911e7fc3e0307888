/*
 * Tests ConversionRun, which cuts a span of samples from an opened MediaFile into a target file,
 * and the ConversionWorker that runs one on its own thread. The run calls its stop callback once
 * per step and reports an Outcome. The tests check the channel count, length and peak of what is
 * written, and that a fragment of up to a minute is encoded from memory in a second pass. They
 * also check that stopping or a failing write leaves any old target as it was and no ".part" file
 * in the fixture folder.
 */
#include "conversion/conversion_run.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cerrno>
#include <filesystem>

#include "audio/support/fixtures.h"
#include "conversion/conversion_worker.h"
#include "workflow/support/long_wav.h"

namespace cadenzo::conversion {
namespace {

namespace fs = std::filesystem;
using test::Tone;

using testing_forms::decode;
using testing_forms::Decoded;

// Files in the fixture folder whose names contain `part`.
int files_containing(const std::string& part) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(test::fixture_folder())) {
    // The bool from the comparison adds 1 for each matching name and 0 otherwise.
    count += entry.path().filename().string().find(part) != std::string::npos;
  }
  return count;
}

// A stop callback that never asks to stop, so a run goes to its end.
const auto never = [] { return false; };

// From the first sample to sample_count, which is the whole song.
SampleSpan whole(MediaFile& source) { return {0, source.reader().sample_count()}; }

// Half scale is raised to 0.75, but 0.8 is kept and not lowered. The 0.5..1.5 s span should last 1
// s, give or take MP3 frames of 1152 samples: one frame short or up to three frames long.
TEST(ConversionRun, MakesAMonoMp3OfTheFragmentLiftedToThreeQuarters) {
  struct Case {
    const char* what;
    Tone tone;
    double amplitude_out;
  } cases[] = {
      {"16-bit stereo at half scale", {2, 16, 44100, 2.0, 0.5, 440}, 0.75},
      {"8-bit stereo", {2, 8, 22050, 2.0, 0.5, 440}, 0.75},
      {"already loud enough", {1, 16, 44100, 2.0, 0.8, 440}, 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto source = open_media_file(test::device(test::pcm_wav(std::string(c.what) + ".wav", c.tone)));
    ASSERT_TRUE(source);
    MediaReader& reader = source->reader();
    const std::string target = test::fixture_path("out.mp3");
    ConversionRun run(*source, span_of_seconds(reader, {0.5, 1.5}), 64000, test::device(target));
    ASSERT_EQ(run.run(never), Outcome::written);
    const Decoded out = decode(target);
    EXPECT_EQ(out.channels, 1);
    const double frame = 1152.0 / 44100;
    EXPECT_GE(out.seconds, 1.0 - frame);
    EXPECT_LE(out.seconds, 1.0 + 3 * frame);
    EXPECT_NEAR(out.peak, c.amplitude_out, 0.05);
    EXPECT_EQ(files_containing(".part"), 0);
  }
}

TEST(ConversionRun, AMinuteIsDecodedOnceALongerFragmentTwiceAndBothComeOutAlike) {
  // A tone at half scale amid silence, so the gain that lifts it is large.
  const auto song = testing_forms::long_wav_with_tone_at(30.0, 100.0);
  auto source = open_media_file(test::device(song.path));
  ASSERT_TRUE(source);
  const int rate = source->reader().sample_rate();
  std::vector<double> peaks;
  // At 60 s the fragment is encoded from memory, and at 61 s it is not. Both must come out 60 or
  // 61 s long within a millisecond and peak near 0.75.
  for (const double seconds : {60.0, 61.0}) {
    SCOPED_TRACE(seconds);
    const std::string target = test::fixture_path("minute.mp3");
    const std::int64_t first = 25 * std::int64_t{rate};
    ConversionRun run(*source, {first, first + static_cast<std::int64_t>(seconds * rate)}, 32000, test::device(target));
    ASSERT_EQ(run.run(never), Outcome::written);
    EXPECT_EQ(run.encoded_from_memory(), seconds <= 60.0);
    auto made = open_media_file(test::device(target));
    ASSERT_TRUE(made);
    EXPECT_NEAR(static_cast<double>(made->reader().sample_count()) / made->reader().sample_rate(), seconds, 0.001);
    peaks.push_back(decode(target).peak_inside);
    EXPECT_NEAR(peaks.back(), 0.75, 0.05);
  }
  EXPECT_NEAR(peaks[0], peaks[1], 0.002) << "the same gain either way";
}

TEST(ConversionRun, AFragmentReadInTwoHalvesJoinsThemToTheSample) {
  // Long enough for pass 1 to read its halves at once where two processors are free. A
  // song gone from its folder once open cannot be opened a second time: the first
  // reader then reads both halves.
  const Tone noise{2, 16, 44100, 20.0, 0.5, 440, true};
  // The reference the ring tone is matched against: the same noise mixed down to mono.
  const auto wav = test::mono_mix(test::synthesize(noise), 2);
  for (const bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "one reader" : "two readers");
    const std::string song = test::pcm_wav("halves.wav", noise);
    auto source = open_media_file(test::device(song));
    ASSERT_TRUE(source);
    // Removing the song after opening means it cannot be opened a second time, so the first reader
    // reads both halves.
    if (removed) std::filesystem::remove(song);
    const std::string target = test::fixture_path("halves.mp3");
    std::filesystem::remove(target);
    const SampleSpan span{44100, 19 * 44100};
    ConversionRun run(*source, span, 64000, test::device(target));
    ASSERT_EQ(run.run(never), Outcome::written);
    const auto ring = test::ffmpeg_decode_mono(target, 44100);
    // The ring tone must have exactly as many samples as the span, with nothing gained or lost at
    // the join.
    ASSERT_EQ(static_cast<std::int64_t>(ring.size()), span.count());
    // Around the join in the middle and well inside each half, the ring tone is the song.
    for (const std::int64_t at : {span.count() / 2 - 1024, span.count() / 4, span.count() * 3 / 4}) {
      SCOPED_TRACE(at);
      const std::vector<std::int16_t> piece(ring.begin() + at, ring.begin() + at + 2048);
      // Each 2048-sample piece must line up with the song at lag 0, searched within 200 samples
      // either way.
      EXPECT_EQ(test::best_lag(wav, span.first + at, piece, 200), 0);
    }
  }
}

TEST(ConversionRun, StoppingInEitherPassLeavesAnOldTargetUntouchedAndNoPartialFile) {
  const std::string wav = test::pcm_wav("long.wav", Tone{2, 16, 44100, 3.0, 0.5, 440});
  // Stopping after 2 steps lands in pass 1. Stopping after 120 lands in pass 2, past the roughly
  // 106 steps of pass 1, which is why the pass is checked against 100.
  for (int stop_after : {2, 120}) {  // pass 1 takes about 106 steps, pass 2 (from memory) about 29
    SCOPED_TRACE(stop_after);
    const std::string target = test::fixture_path("old.mp3");
    test::write_file(target, {1, 2, 3});
    auto source = open_media_file(test::device(wav));
    ConversionRun run(*source, whole(*source), 64000, test::device(target));
    int steps = 0;
    // The callback counts its own calls and asks to stop once the count passes stop_after.
    EXPECT_EQ(run.run([&] { return ++steps > stop_after; }), Outcome::stopped);
    EXPECT_EQ(run.pass(), stop_after < 100 ? 1 : 2);
    EXPECT_EQ(test::read_file(target), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(files_containing(".part"), 0);
  }
}

TEST(ConversionRun, AFailedWriteKeepsTheOldTarget) {
  const std::string wav = test::pcm_wav("full.wav", Tone{1, 16, 44100, 3.0, 0.5, 440});
  const std::string target = test::fixture_path("kept.mp3");
  test::write_file(target, {7});
  auto source = open_media_file(test::device(wav));
  // A file size limit stands in for a full disk.
  // Only for this run: the hard limit stays, and the old soft one comes back after it.
  signal(SIGXFSZ, SIG_IGN);
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // The soft limit is 4000 bytes, and the hard limit stays as it was.
  const rlimit limit{4000, before.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  ConversionRun run(*source, whole(*source), 64000, test::device(target));
  const Outcome outcome = run.run(never);
  // The old limit and the default signal action come back right after the run, before any check.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(outcome, Outcome::write_failed);
  // The cause is the one the failing write met, not a guess made afterwards.
  EXPECT_EQ(run.write_error().kind(), WriteErrorKind::file_too_large);
  EXPECT_EQ(run.write_error().error_number(), EFBIG);
  EXPECT_EQ(test::read_file(target), (std::vector<std::uint8_t>{7}));
  EXPECT_EQ(files_containing(".part"), 0);
}

TEST(ConversionRun, RefusesAnEmptyRangeAndAMissingFolder) {
  auto source = open_media_file(test::device(test::pcm_wav("t.wav", Tone{})));
  // The span {100, 100} holds no samples, so the run is unusable. A path in a folder that does not
  // exist fails as a write, of kind no_folder.
  ConversionRun empty(*source, {100, 100}, 64000, test::device(test::fixture_path("e.mp3")));
  EXPECT_EQ(empty.run(never), Outcome::unusable);
  ConversionRun nowhere(*source, {0, 1000}, 64000, u"\\no\\such\\folder\\x.mp3");
  EXPECT_EQ(nowhere.run(never), Outcome::write_failed);
  EXPECT_EQ(nowhere.write_error().kind(), WriteErrorKind::no_folder);
}

TEST(ConversionRun, StepsAreAbout5000BytesOfSource) {
  auto wav = open_media_file(test::device(test::pcm_wav("s.wav", Tone{2, 16, 44100, 0.2, 0.5, 440})));
  // 5000 / 4 * 4 works out to 5000 for this stereo 16-bit song, and 5000 / 65 to 76 in integer
  // division for the GSM one.
  EXPECT_EQ(ConversionRun::step_units(wav->reader()), 5000 / 4 * 4);
  auto gsm = open_media_file(test::device(test::gsm_wav("s_gsm.wav", Tone{1, 16, 8000, 0.2, 0.5, 440})));
  EXPECT_EQ(ConversionRun::step_units(gsm->reader()), 5000 / 65);
}

TEST(ConversionWorker, RunsOnItsOwnThreadAndStopsWhenDestroyed) {
  const std::string wav = test::pcm_wav("w.wav", Tone{1, 16, 44100, 2.0, 0.5, 440});
  auto source = open_media_file(test::device(wav));
  const std::string target = test::fixture_path("w.mp3");
  {
    // start then wait runs the conversion to its end: pass 2, with progress at 1.0.
    ConversionWorker worker(*source, whole(*source), 32000, test::device(target));
    worker.start();
    worker.wait();
    EXPECT_EQ(worker.outcome(), Outcome::written);
    EXPECT_EQ(worker.pass(), 2);
    EXPECT_DOUBLE_EQ(worker.progress(), 1.0);
  }
  EXPECT_NEAR(decode(target).seconds, 2.0, 0.1);
  {
    // Destroyed right after start, without wait, so the destructor must stop the run and leave no
    // ".part" file behind.
    ConversionWorker worker(*source, whole(*source), 32000, test::device(test::fixture_path("x.mp3")));
    worker.start();
  }
  EXPECT_EQ(files_containing(".part"), 0);
}

}  // namespace
}  // namespace cadenzo::conversion
