// FFmpeg is mapped into the process only when an MP4 is read or an M4R written: the
// programs do not link it, and reading and cutting every other format leaves it out.
// A binary of its own, so that nothing before it has opened the module.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "audio/support/fixtures.h"
#include "conversion/conversion_run.h"
#include "support/child_process.h"

namespace cadenzo::conversion {
namespace {

bool maps_ffmpeg() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("libavcodec") != std::string::npos || line.find("cadenzo-ffmpeg") != std::string::npos) return true;
  }
  return false;
}

TEST(FfmpegOnDemand, TheProgramsDoNotLinkIt) {
  for (const char* program : {"cadenzo", "cadenzo-cli"}) {
    const auto libraries = testing_support::run_process("/usr/bin/ldd", {testing_support::app_binary(program)});
    ASSERT_EQ(libraries.exit_code, 0) << libraries.err;
    EXPECT_NE(libraries.out.find("libc.so"), std::string::npos) << libraries.out;
    for (const char* library : {"libavcodec", "libavformat", "libavutil", "libswresample"}) {
      EXPECT_EQ(libraries.out.find(library), std::string::npos) << program << " links " << library;
    }
  }
}

TEST(FfmpegOnDemand, OnlyAnMp4SongOrAnM4rRingToneMapsIt) {
  const test::Tone tone{2, 16, 44100, 3.0, 0.5, 440};
  const auto never = [] { return false; };
  const auto cut = [&](const std::string& song, OutputFormat format, Level level) {
    auto source = open_media_file(test::device(song));
    if (!source) return Outcome::unusable;
    const std::string target = test::fixture_path(format == OutputFormat::ogg ? "on-demand.ogg" : "on-demand-cut.mp3");
    ConversionRun run(*source, {0, source->reader().sample_count()}, 64000, test::device(target),
                      {format, level, -14.0, 0.5, 0.5});
    return run.run(never);
  };
  ASSERT_FALSE(maps_ffmpeg());
  for (const std::string& song : {test::pcm_wav("on-demand.wav", tone), test::mp3_file("on-demand.mp3", tone)}) {
    SCOPED_TRACE(song);
    for (const OutputFormat format : {OutputFormat::mp3, OutputFormat::ogg}) {
      EXPECT_EQ(cut(song, format, Level::loudness), Outcome::written);
      EXPECT_EQ(cut(song, format, Level::peak), Outcome::written);
    }
    EXPECT_FALSE(maps_ffmpeg());
  }
  // The check sees the module once it is there.
  const std::string m4a =
      test::encoded_with("on-demand.m4a", tone, {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "aac", "OUT"});
  EXPECT_TRUE(open_media_file(test::device(m4a)));
  EXPECT_TRUE(maps_ffmpeg());
}

}  // namespace
}  // namespace cadenzo::conversion
