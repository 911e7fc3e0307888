// FFmpeg's module: how it is found and refused, and the MP3 frame decoder it offers.
#include "audio/ffmpeg/ffmpeg_module.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "audio/readers/frame_header.h"
#include "audio/support/fixtures.h"

namespace cadenzo::ffmpeg {
namespace {

namespace fs = std::filesystem;

TEST(FfmpegModule, ABinaryInTheBuildTreeFindsTheBuiltModule) {
  // The failure text is printed so that a missing module shows why it was not found.
  EXPECT_NE(module(), nullptr) << module_failure();
  EXPECT_EQ(module_failure(), "");
  EXPECT_TRUE(fs::is_regular_file(module_beside(CADENZO_APP_DIR))) << "the programs' own place for it";
}

TEST(FfmpegModule, WhatIsNotTheModuleIsRefusedWithTheReason) {
  const std::string damaged = test::fixture_path("cadenzo-ffmpeg.so");
  // 4096 bytes of 0x7f make a file that exists but cannot be loaded as a library.
  test::write_file(damaged, std::vector<std::uint8_t>(4096, 0x7f));
  Dl_info maths{};
  // dladdr on std::cos gives the path of the loaded shared library that provides it, which is a
  // real library but not the module; the cast selects the double overload.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&std::cos)), &maths), 0);
  struct Case {
    const char* what;
    std::string file;
    std::string reason;
  } cases[] = {
      {"missing", test::fixture_path("none/cadenzo-ffmpeg.so"), "none/cadenzo-ffmpeg.so"},
      {"damaged", damaged, damaged},
      {"another library", maths.dli_fname, "is not Cadenzo's FFmpeg module"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const LoadedModule loaded = load_module(c.file);
    EXPECT_EQ(loaded.module, nullptr);
    // Missing and damaged files are reported with their path in the failure text, and the foreign
    // library with the module check's own sentence.
    EXPECT_NE(loaded.failure.find(c.reason), std::string::npos) << loaded.failure;
  }
  const LoadedModule built = load_module(module_beside(CADENZO_APP_DIR));
  // The refusals above still leave the built module loadable.
  EXPECT_NE(built.module, nullptr) << built.failure;
}

// An MP3 without an Info frame, split into its frames as a scan would find them.
std::vector<std::vector<std::uint8_t>> mp3_frames(const test::Tone& tone) {
  // LAME's -t option keeps the Info tag out, so each piece the scan finds is an audio frame.
  const auto bytes = test::read_file(test::lame_mp3("frames.mp3", tone, {"--cbr", "-b", "128", "-t"}));
  std::vector<std::vector<std::uint8_t>> frames;
  for (std::size_t at = 0; at + 4 <= bytes.size();) {
    const auto header = parse_frame_header(bytes.data() + at);
    // The scan stops at the first bytes that are not a header, or at a frame that would run past
    // the end of the file.
    if (!header || at + static_cast<std::size_t>(header->frame_length) > bytes.size()) break;
    frames.emplace_back(
        bytes.begin() + static_cast<std::ptrdiff_t>(at),
        bytes.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(header->frame_length)));
    at += static_cast<std::size_t>(header->frame_length);
  }
  return frames;
}

TEST(FfmpegModule, TheMp3PacketDecoderGivesEachFramesSoundAndStartsAfreshAfterAReset) {
  const test::Tone tone{2, 16, 44100, 1.0, 0.5, 440};
  const auto frames = mp3_frames(tone);
  // One second at 44100 Hz is about 38 frames of 1152 samples.
  ASSERT_GT(frames.size(), 30u);
  ASSERT_NE(module(), nullptr);
  const auto decoder = module()->open_mp3_packet_decoder();
  ASSERT_TRUE(decoder);
  const float* const* planes = nullptr;
  int channels = 0, samples = 0;
  const auto decode = [&](const std::vector<std::uint8_t>& frame) {
    return decoder->decode(frame.data(), static_cast<int>(frame.size()), &planes, &channels, &samples);
  };
  std::int64_t total = 0;
  float peak = 0;
  for (const auto& frame : frames) {
    ASSERT_TRUE(decode(frame));
    ASSERT_EQ(channels, 2);
    for (int c = 0; c < channels; ++c) {
      for (int i = 0; i < samples; ++i) peak = std::max(peak, std::abs(planes[c][i]));
    }
    total += samples;
  }
  // Each frame must yield exactly 1152 samples, so nothing is trimmed for encoder delay.
  EXPECT_EQ(total, static_cast<std::int64_t>(frames.size()) * 1152);
  EXPECT_NEAR(peak, 0.5, 0.03);

  // A frame after a reset gives what it gave as the stream's first.
  decoder->reset();
  ASSERT_TRUE(decode(frames[0]));
  // The samples are copied so the comparison does not depend on planes after later decodes.
  const std::vector<float> first(planes[0], planes[0] + samples);
  ASSERT_TRUE(decode(frames[1]));
  decoder->reset();
  ASSERT_TRUE(decode(frames[0]));
  // Identical samples show that reset clears what decoding frame 1 left behind, so frame 0 decodes
  // as it did at the stream's start.
  EXPECT_EQ(std::vector<float>(planes[0], planes[0] + samples), first);

  const std::vector<std::uint8_t> junk(417, 0x55);
  // 417 bytes of 0x55 are not a frame, and decode must return false for them.
  EXPECT_FALSE(decode(junk));
}

}  // namespace
}  // namespace cadenzo::ffmpeg
