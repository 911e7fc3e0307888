/*
 * Opens fixture files of six formats through the content-probing opener and checks their decoded
 * rate, length, peak and type name, that the type comes from bytes rather than extension, and that
 * unknown, missing, truncated, noisy or concurrently opened files end without crashing or pulling
 * forever. Each Format pairs a fixture maker with the rate and tolerances its codec needs;
 * formats() builds the list anew on each call.
 */
#include "audio/readers/media_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

using test::Tone;

struct Format {
  const char* type;
  std::function<std::string()> make;
  int rate;
  // Allowed distance of the decoded peak from 0.5; GSM at 8000 Hz gets the widest.
  double level_tolerance;
  double extra_seconds;  // what the format adds around the sound (encoder delay, block padding)
};

const Tone stereo{2, 16, 44100, 1.0, 0.5, 440};
const Tone voice{1, 16, 8000, 1.0, 0.5, 440};

std::vector<Format> formats() {
  return {
      {"PCM", [] { return test::pcm_wav("fmt.wav", stereo); }, 44100, 0.001, 0.0},
      {"ADPCM", [] { return test::adpcm_wav("fmt_adpcm.wav", stereo); }, 44100, 0.03, 0.05},
      {"GSM", [] { return test::gsm_wav("fmt_gsm.wav", voice); }, 8000, 0.15, 0.04},
      {"Vorbis", [] { return test::ogg_file("fmt.ogg", stereo); }, 44100, 0.05, 0.0},
      {"MPC", [] { return test::mpc_file("fmt.mpc", stereo); }, 44100, 0.05, 0.0},
      {"mp3", [] { return test::mp3_file("fmt.mp3", stereo); }, 44100, 0.05, 0.08},
  };
}

TEST(OpenMediaFile, EveryFormatDecodesToItsToneAtItsLevel) {
  for (const Format& f : formats()) {
    SCOPED_TRACE(f.type);
    auto file = open_media_file(test::device(f.make()));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->type_name(), test::device(f.type));
    test::Collector sink;
    for (AudioChunk c = file->output().pull(16384); !c.empty(); c = file->output().pull(16384)) {
      EXPECT_EQ(c.bits_per_sample, 16);
      sink.on_data(c);
    }
    EXPECT_EQ(sink.format.sample_rate, f.rate);
    // Whole frames over the rate: an mp3 giving 47628 frames at 44100 Hz lasts 1.08 s, the most
    // its 0.08 allowance and the 0.001 margin pass.
    const double seconds = static_cast<double>(sink.bytes.size() / sink.format.frame_bytes()) / f.rate;
    EXPECT_GE(seconds, 1.0 - 0.001);
    EXPECT_LE(seconds, 1.0 + f.extra_seconds + 0.001);
    EXPECT_NEAR(test::peak_16(sink.bytes), 0.5, f.level_tolerance);
    EXPECT_TRUE(file->reader().at_end());
  }
}

TEST(OpenMediaFile, ProbesByContentNotByName) {
  const std::string wav_as_mp3 = test::fixture_path("really_wav.mp3");
  std::filesystem::copy_file(test::pcm_wav("named.wav", stereo), wav_as_mp3,
                             std::filesystem::copy_options::overwrite_existing);
  const std::string mp3_as_wav = test::fixture_path("really_mp3.wav");
  std::filesystem::copy_file(test::mp3_file("named.mp3", stereo), mp3_as_wav,
                             std::filesystem::copy_options::overwrite_existing);
  // Each copy carries the other format's extension, so the right type names can only come from the
  // file's bytes.
  EXPECT_EQ(open_media_file(test::device(wav_as_mp3))->type_name(), u"PCM");
  EXPECT_EQ(open_media_file(test::device(mp3_as_wav))->type_name(), u"mp3");
}

TEST(OpenMediaFile, NothingForAFileNoReaderAccepts) {
  const std::string path = test::fixture_path("text.txt");
  std::vector<std::uint8_t> text(5000, 'a');
  test::write_file(path, text);
  EXPECT_EQ(open_media_file(test::device(path)), nullptr);
  EXPECT_EQ(open_media_file(u"\\no\\such\\file.wav"), nullptr);
}

TEST(OpenMediaFile, TruncatedFilesOfEveryFormatNeverReadOutOfBounds) {
  for (const Format& f : formats()) {
    const auto whole = test::read_file(f.make());
    // Cut points run from inside the first header to one byte short of the end, so header parsing
    // and decoding each meet an early end.
    for (std::size_t size : {std::size_t{4}, std::size_t{12}, std::size_t{40}, std::size_t{60}, std::size_t{300},
                             whole.size() / 3, whole.size() - 1}) {
      SCOPED_TRACE(std::string(f.type) + " cut to " + std::to_string(size));
      const std::string path = test::fixture_path("truncated.bin");
      test::write_file(path, std::vector<std::uint8_t>(whole.begin(), whole.begin() + size));
      auto file = open_media_file(test::device(path));
      if (!file) continue;
      // Whatever it opened as, it reads to an end without crashing.
      int pulls = 0;
      while (!file->output().pull(16384).empty()) ASSERT_LT(++pulls, 100000);
      // A byte seek to mid-file followed by restart(), then a sample seek, which may land on or
      // before the requested sample but not after it.
      file->reader().seek(file->reader().length() / 2);
      file->restart();
      while (!file->output().pull(16384).empty()) ASSERT_LT(++pulls, 200000);
      EXPECT_LE(file->seek_sample(file->reader().sample_count() / 3), file->reader().sample_count() / 3);
      while (!file->output().pull(16384).empty()) ASSERT_LT(++pulls, 300000);
    }
  }
}

TEST(OpenMediaFile, FilesOpenOnSeveralThreadsAtOnce) {
  // An open that may take long runs on a worker while other threads open and play.
  std::vector<std::string> paths;
  // Every fixture is written before any thread starts, so the threads only read files.
  for (const Format& f : formats()) paths.push_back(f.make());
  std::vector<std::thread> threads;
  std::atomic<int> opened{0};
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int round = 0; round < 5; ++round) {
        // Four threads over six files: (t + round) % 6 puts different formats on different threads
        // in each round, round 0 opening files 0 to 3 at once; all 4 × 5 = 20 opens must succeed,
        // match their type and yield a chunk.
        const std::size_t i = static_cast<std::size_t>(t + round) % paths.size();
        auto file = open_media_file(test::device(paths[i]));
        if (file && file->type_name() == test::device(formats()[i].type) && !file->output().pull(4096).empty())
          ++opened;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(opened, 20);
}

TEST(OpenMediaFile, GarbageAfterAValidHeaderIsSurvived) {
  // Headers that parse, followed by noise: decoders must reject or decode it safely.
  for (const Format& f : formats()) {
    SCOPED_TRACE(f.type);
    auto bytes = test::read_file(f.make());
    std::uint32_t seed = 12345;
    // A linear congruential generator with a fixed seed overwrites everything from a quarter of
    // the way in, so the noise is the same on every run; bits 16 to 23 are kept because its low
    // bits repeat quickly.
    for (std::size_t i = bytes.size() / 4; i < bytes.size(); ++i) {
      seed = seed * 1103515245u + 12345u;
      bytes[i] = static_cast<std::uint8_t>(seed >> 16);
    }
    const std::string path = test::fixture_path("noisy.bin");
    test::write_file(path, bytes);
    auto file = open_media_file(test::device(path));
    if (!file) continue;
    int pulls = 0;
    while (!file->output().pull(16384).empty()) ASSERT_LT(++pulls, 100000);
  }
}

}  // namespace
}  // namespace cadenzo
