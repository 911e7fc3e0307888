// The preview on the silent clock device, which plays at the sound's real pace.
#include "workflow/main_form/preview.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "audio/support/fixtures.h"
#include "platform/backend/headless/sound/clock_wave_out.h"
#include "workflow/main_form/source_clock.h"

namespace cadenzo {
namespace {

using namespace std::chrono_literals;

class PreviewTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::install_clock_wave_out();
    path = test::device(test::pcm_wav("preview.wav", {1, 16, 22050, 3.0, 0.5, 440}));
  }
  double heard(Preview& preview) { return SourceClock(preview.source()->reader()).seconds(preview.audible_position()); }
  static bool wait_until_finished(Preview& preview, std::chrono::milliseconds limit) {
    for (auto waited = 0ms; waited < limit; waited += 10ms) {
      if (preview.is_finished()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return preview.is_finished();
  }
  WString path;
};

TEST_F(PreviewTest, TheAudiblePositionFollowsWhatIsHeardAcrossASeek) {
  Preview preview;
  auto probe = open_media_file(path);
  ASSERT_TRUE(preview.start(path, SourceClock(probe->reader()).units(1.0)));
  std::this_thread::sleep_for(700ms);
  EXPECT_NEAR(heard(preview), 1.7, 0.35);
  const SourceClock clock(preview.source()->reader());
  preview.seek(clock.units(0.5));
  // What was queued before the seek is still being heard: never before the new place.
  EXPECT_NEAR(heard(preview), 0.5, 0.05);
  // The player plays on what it held (six buffers of 200 ms and what it pulled for the
  // next), then the new place at the sound's pace.
  std::this_thread::sleep_for(1500ms);
  const double later = heard(preview);
  std::this_thread::sleep_for(500ms);
  EXPECT_GE(later, 0.5);
  EXPECT_NEAR(heard(preview) - later, 0.5, 0.12);
  EXPECT_FALSE(preview.is_finished());
}

TEST_F(PreviewTest, LettingThePlayerPlayOutEndsThePreviewBeforeTheFileEnds) {
  Preview preview;
  ASSERT_TRUE(preview.start(path, 0));
  std::this_thread::sleep_for(200ms);
  preview.let_play_out();
  // What the player holds is at most six buffers of 200 ms.
  EXPECT_TRUE(wait_until_finished(preview, 1600ms));
  EXPECT_LT(heard(preview), 2.0);
}

TEST_F(PreviewTest, AFileNoReaderTakesOpensNothing) {
  const std::string text = test::fixture_path("notes.mp3");
  test::write_file(text, {'h', 'e', 'l', 'l', 'o'});
  Preview preview;
  ASSERT_TRUE(preview.start(path, 0));
  EXPECT_FALSE(preview.start(test::device(text), 0));
  EXPECT_FALSE(preview.is_open());
  EXPECT_EQ(preview.audible_position(), 0);
  EXPECT_TRUE(preview.is_finished());
}

}  // namespace
}  // namespace cadenzo
