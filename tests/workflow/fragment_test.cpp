// The fragment's borders and the durations behind them, in every reader's own units.
#include "workflow/main_form/fragment.h"

#include <gtest/gtest.h>

#include <functional>

#include "audio/readers/media_file.h"
#include "audio/support/fixtures.h"
#include "workflow/support/long_wav.h"

namespace cadenzo {
namespace {

using namespace fragment_timing;
using test::Tone;

// One parameter of the suite: the instance name, a maker that writes the file and returns its
// path, and the tolerance unit.
struct Format {
  const char* name;
  std::function<std::string()> make;
  double unit_seconds;  // the longest a reader's unit lasts in this file
};

// Ten seconds of a tone as each format the program opens.
std::vector<Format> formats() {
  const Tone tone{1, 16, 44100, 10.0, 0.5, 440};
  // For example 1152.0 / 44100 is about 0.026 s and 320.0 / 8000 is 0.04 s; the 0.0001 entries
  // allow next to no rounding.
  return {
      {"PCM", [=] { return test::pcm_wav("clock.wav", tone); }, 0.0001},
      {"MP3", [=] { return test::mp3_file("clock.mp3", tone); }, 1152.0 / 44100},
      {"ADPCM", [=] { return test::adpcm_wav("clock_adpcm.wav", tone); }, 2048.0 / 44100},
      {"GSM", [=] { return test::gsm_wav("clock_gsm.wav", tone); }, 320.0 / 8000},
      {"Vorbis", [=] { return test::ogg_file("clock.ogg", tone); }, 0.0001},
      {"Musepack", [=] { return test::mpc_file("clock.mpc", tone); }, 0.0001},
  };
}

class FragmentTest : public testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    file = open_media_file(test::device(GetParam().make()));
    ASSERT_TRUE(file) << GetParam().name;
  }
  SourceClock clock() { return SourceClock(file->reader()); }
  // The extra millionth of a second keeps a rounding of exactly one unit inside the bounds despite
  // floating-point error.
  double unit() const { return GetParam().unit_seconds + 1e-6; }
  std::unique_ptr<MediaFile> file;
};

TEST_P(FragmentTest, EachStepMovesABorderByATenthOfASecondOfSound) {
  const SourceClock c = clock();
  Fragment f{c.units(2.0), c.units(8.0)};
  // Later steps are measured from where the borders actually landed, not from 2.0 and 8.0.
  const double left = c.seconds(f.left), right = c.seconds(f.right);
  EXPECT_NEAR(left, 2.0, unit());
  EXPECT_NEAR(right, 8.0, unit());
  f.move_left_later(c);
  // A step may overshoot by up to one unit but never fall short of border_step.
  EXPECT_GE(c.seconds(f.left) - left, border_step - 1e-6);
  EXPECT_LE(c.seconds(f.left) - left, border_step + unit());
  f.move_left_earlier(c);
  // Back one and then one more, so the left border should end a step before where it started.
  f.move_left_earlier(c);
  EXPECT_LE(c.seconds(f.left), left - border_step + 1e-6);
  EXPECT_GE(c.seconds(f.left), left - border_step - unit());
  f.move_right_earlier(c);
  EXPECT_NEAR(c.seconds(f.right), right - border_step, unit());
  f.move_right_later(c);
  f.move_right_later(c);
  EXPECT_GE(c.seconds(f.right) - right, border_step - unit());
  EXPECT_LE(c.seconds(f.right) - right, border_step + unit());
}

TEST_P(FragmentTest, TheStepsNeverMakeTheFragmentShorterThanHalfASecondNorLeaveTheFile) {
  const SourceClock c = clock();
  // Starting just 0.05 s above shortest, each step must be cut short at the limit instead of taken
  // whole.
  Fragment f{c.units(5.0), c.units(5.0 + shortest + 0.05)};
  for (int i = 0; i < 3; ++i) f.move_left_later(c);
  EXPECT_GE(c.seconds_between(f.left, f.right), shortest - 1e-6);
  f = {c.units(5.0), c.units(5.0 + shortest + 0.05)};
  for (int i = 0; i < 3; ++i) f.move_right_earlier(c);
  EXPECT_GE(c.seconds_between(f.left, f.right), shortest - 1e-6);
  EXPECT_LE(c.seconds_between(f.left, f.right), shortest + unit());

  // Each border sits 0.05 s from its end of the file, so the steps must stop exactly at 0 and at
  // length().
  f = {c.units(0.05), c.units(9.95)};
  f.move_left_earlier(c);
  EXPECT_EQ(f.left, c.units(0));
  f.move_right_later(c);
  f.move_right_later(c);
  EXPECT_EQ(f.right, c.length());
}

TEST_P(FragmentTest, TheEndLoopStartsFourSecondsBeforeTheEndButNeverBeforeTheStart) {
  const SourceClock c = clock();
  const Fragment longer{c.units(1.0), c.units(9.0)};
  // Two units of slack, because both the right border and the loop start are rounded to the
  // reader's units.
  EXPECT_NEAR(c.seconds(longer.end_loop_start(c)), 9.0 - preview_loop, 2 * unit());
  const Fragment shorter{c.units(3.0), c.units(6.0)};
  // Only three seconds long, so the loop start is clamped to the left border itself.
  EXPECT_EQ(shorter.end_loop_start(c), shorter.left);
}

TEST_P(FragmentTest, AFragmentIsValidOnceCaughtAndLongerThanHalfASecond) {
  const SourceClock c = clock();
  // A left border of -1 counts as not caught, so the fragment is invalid even though it spans the
  // file.
  EXPECT_FALSE((Fragment{-1, c.length()}.is_valid(c)));
  EXPECT_TRUE((Fragment{c.units(1.0), c.units(1.7)}.is_valid(c)));
  EXPECT_FALSE((Fragment{c.units(9.7), c.length()}.is_valid(c)));  // caught in the last half second
}

INSTANTIATE_TEST_SUITE_P(Formats, FragmentTest, testing::ValuesIn(formats()),
                         [](const auto& info) { return std::string(info.param.name); });

// A WAV file of more than three hours: its byte positions pass 2^31.
TEST(LongFragment, BordersBeyondTwoGigabytesStayExact) {
  const auto wav = testing_forms::long_wav_with_tone_at(4 * 3600.0, 1.0);
  auto file = open_media_file(test::device(wav.path));
  ASSERT_TRUE(file);
  const SourceClock c(file->reader());
  EXPECT_NEAR(c.duration(), wav.seconds, 0.001);
  Fragment f{c.units(4 * 3600.0), c.units(5 * 3600.0)};
  // Equal with no rounding: 4 * 3600 seconds times long_wav_rate times long_wav_align.
  EXPECT_EQ(f.left, std::int64_t{4} * 3600 * testing_forms::long_wav_rate * testing_forms::long_wav_align);
  EXPECT_GT(f.left, std::int64_t{1} << 31);
  f.move_left_later(c);
  f.move_right_earlier(c);
  // A tolerance of a microsecond shows the steps stay exact past 2^31.
  EXPECT_NEAR(c.seconds(f.left), 4 * 3600.0 + border_step, 1e-6);
  EXPECT_NEAR(c.seconds(f.right), 5 * 3600.0 - border_step, 1e-6);
  EXPECT_NEAR(c.seconds(f.end_loop_start(c)), 5 * 3600.0 - border_step - preview_loop, 1e-6);
  EXPECT_TRUE(f.is_valid(c));
}

}  // namespace
}  // namespace cadenzo
