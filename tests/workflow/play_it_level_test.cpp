// "Play it" hears the ring tone at the level and with the fades it will be saved with.
#include "workflow/main_form/play_it_level.h"

#include <gtest/gtest.h>

#include <cmath>

#include "audio/readers/media_file.h"
#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

TEST(PlayItLevel, TheShapeHasTheSavedLevelAndFades) {
  const std::string wav = test::pcm_wav("play-it.wav", {1, 16, 22050, 3.0, 0.5, 440});
  const WString path = test::device(wav);
  const std::int64_t length = open_media_file(path)->reader().length();
  // Even loudness brings FFmpeg's measure of the song to -14 LUFS.
  const double loudness_db = -14 - test::ffmpeg_loudness(wav).integrated;
  struct Case {
    const char* what;
    conversion::RingtoneOptions options;
    double level_db;
    std::int64_t fade_in, fade_out;
  } cases[] = {
      {"peak: half scale lifted to three quarters", {}, 20 * std::log10(1.5), 0, 0},
      {"even loudness, with fades",
       {OutputFormat::m4r, conversion::Level::loudness, -14, 0.5, 1},
       loudness_db,
       11025,
       22050},
      {"fades longer than half are the stage's to shorten",
       {OutputFormat::ogg, conversion::Level::peak, -14, 2, 2},
       20 * std::log10(1.5),
       44100,
       44100},
  };
  PlayItLevel level;
  level.prepare(path, 0, length, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto shape = level.shape(path, 0, length, c.options);
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ(shape->frames, 3 * 22050);
    EXPECT_NEAR(20 * std::log10(shape->level), c.level_db, 0.3);
    EXPECT_EQ(shape->fade_in, c.fade_in);
    EXPECT_EQ(shape->fade_out, c.fade_out);
  }
  // A song that has gone since it was chosen plays without a shape.
  const std::string gone = test::fixture_path("gone.wav");
  EXPECT_FALSE(level.shape(test::device(gone), 0, length, {}).has_value());
}

}  // namespace
}  // namespace cadenzo
