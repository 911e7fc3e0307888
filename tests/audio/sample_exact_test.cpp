// Every reader on the song's own time line: sample 0 is the first sample of the WAV the
// file was encoded from, the song has that WAV's length, and a seek to any sample
// delivers the sound from exactly there, as it sounds decoded from the start.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/readers/media_file.h"
#include "audio/stages/sample_window.h"
#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

using test::Tone;

// `count` frames of the first channel from `sample` on, cut as a conversion cuts.
std::vector<std::int16_t> decode_from(MediaFile& file, std::int64_t sample, std::int64_t count) {
  const std::int64_t first = file.seek_sample(sample);
  EXPECT_LE(first, sample);
  SampleWindow window(sample - first, count);
  test::Collector sink;
  connect(&file.output(), &window);
  connect(&window, &sink);
  while (!window.complete() && file.reader().pump_units(4096)) {
  }
  connect(&file.output(), nullptr);
  connect(&window, nullptr);
  return test::first_channel(sink.bytes, sink.format.channels);
}

std::unique_ptr<MediaFile> open_song(const test::EncodedKind& kind) {
  return open_media_file(test::device(test::encoded_song(kind, "exact").path));
}

TEST(SampleExactReaders, TheSongIsTheWavItWasEncodedFrom) {
  for (const auto& kind : test::encoded_kinds()) {
    SCOPED_TRACE(kind.what);
    auto file = open_song(kind);
    ASSERT_TRUE(file);
    const std::int64_t frames = std::llround(kind.tone.seconds * kind.tone.sample_rate);
    MediaReader& reader = file->reader();
    EXPECT_EQ(reader.sample_count(), frames);
    EXPECT_NEAR(reader.duration(), kind.tone.seconds, 0.5 / kind.tone.sample_rate);
    const auto wav = test::first_channel(test::synthesize(kind.tone), kind.tone.channels);
    const auto whole = decode_from(*file, 0, reader.sample_count());
    EXPECT_EQ(static_cast<std::int64_t>(whole.size()), frames) << "every sample to the last";
    const std::int64_t middle = frames / 2;
    const std::vector<std::int16_t> piece(whole.begin() + middle, whole.begin() + middle + 2048);
    EXPECT_EQ(test::best_lag(wav, middle, piece, 1200), 0);
  }
}

TEST(SampleExactReaders, ASeekToAnySampleDeliversTheSoundFromThere) {
  for (const auto& kind : test::encoded_kinds()) {
    SCOPED_TRACE(kind.what);
    auto file = open_song(kind);
    ASSERT_TRUE(file);
    const std::int64_t frames = file->reader().sample_count();
    const auto whole = decode_from(*file, 0, frames);
    for (const double at : {0.0001, 1.2345, 2.5}) {
      const std::int64_t sample = std::llround(at * kind.tone.sample_rate);
      SCOPED_TRACE(sample);
      const auto piece = decode_from(*file, sample, 2048);
      ASSERT_EQ(piece.size(), 2048u);
      const std::vector<std::int16_t> expected(whole.begin() + sample, whole.begin() + sample + 2048);
      EXPECT_EQ(test::best_lag(whole, sample, piece, 1200), 0);
      double difference = 0, energy = 0;
      for (std::size_t i = 0; i < piece.size(); ++i) {
        difference += std::pow(piece[i] - expected[i], 2);
        energy += std::pow(expected[i], 2);
      }
      EXPECT_LT(difference, 0.001 * energy) << "decoded as from the start";
    }
  }
}

}  // namespace
}  // namespace cadenzo
