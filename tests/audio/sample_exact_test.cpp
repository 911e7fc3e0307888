// Every reader on the song's own time line: sample 0 is the first sample of the WAV the
// file was encoded from, the song has that WAV's length, and a seek to any sample
// delivers the sound from exactly there, as it sounds decoded from the start.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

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
  return test::mono_mix(sink.bytes, sink.format.channels);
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
    const auto wav = test::mono_mix(test::synthesize(kind.tone), kind.tone.channels);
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

TEST(SampleExactReaders, AFileOpenedAgainByItsKindReadsTheSameSamples) {
  for (const auto& kind : test::encoded_kinds()) {
    SCOPED_TRACE(kind.what);
    auto file = open_song(kind);
    ASSERT_TRUE(file);
    auto again = open_media_file_again(*file);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->type_name(), file->type_name());
    EXPECT_EQ(again->display_name(), file->display_name());
    EXPECT_EQ(again->reader().sample_count(), file->reader().sample_count());
    const std::int64_t middle = file->reader().sample_count() / 2;
    EXPECT_EQ(decode_from(*again, middle, 4096), decode_from(*file, middle, 4096));
  }
  // Gone from its folder since it was opened: nothing, as for any file that is missing.
  const std::string wav = test::pcm_wav("again.wav", Tone{});
  auto file = open_media_file(test::device(wav));
  ASSERT_TRUE(file);
  std::filesystem::remove(wav);
  EXPECT_EQ(open_media_file_again(*file), nullptr);
}

double difference_ratio(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, std::size_t b_from,
                        std::size_t count) {
  double difference = 0, energy = 0;
  for (std::size_t i = 0; i < count && i < a.size() && b_from + i < b.size(); ++i) {
    difference += std::pow(a[i] - b[b_from + i], 2);
    energy += std::pow(b[b_from + i], 2);
  }
  return energy > 0 ? difference / energy : 1.0;
}

// FLAC, Opus and MP4: the length is the WAV's, the sound is where the WAV has it, it is
// what FFmpeg decodes from the same file, and a seek lands on the sample.
TEST(SampleExactReaders, TheWiderFormatsAgreeWithTheWavAndWithFFmpeg) {
  for (const auto& kind : test::wider_kinds()) {
    SCOPED_TRACE(kind.what);
    const test::EncodedSong song = test::encoded_song(kind, "wider");
    auto file = open_media_file(test::device(song.path));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->type_name(), test::device(kind.type));
    MediaReader& reader = file->reader();
    const int rate = reader.sample_rate();
    const std::int64_t frames = std::llround(kind.tone.seconds * rate);
    EXPECT_EQ(reader.sample_count(), frames);
    EXPECT_DOUBLE_EQ(reader.duration(), kind.tone.seconds);
    const auto ours = decode_from(*file, 0, frames);
    ASSERT_EQ(static_cast<std::int64_t>(ours.size()), frames);
    // The WAV, at the reader's rate where the format has its own.
    const auto wav = test::ffmpeg_decode_mono(song.wav, rate);
    for (const std::int64_t at : {std::int64_t{0}, frames / 2}) {
      const std::vector<std::int16_t> piece(ours.begin() + at, ours.begin() + at + 2048);
      EXPECT_EQ(test::best_lag(wav, at, piece, 1200), 0) << at;
    }
    const auto theirs = test::ffmpeg_decode_mono(song.path, rate);
    EXPECT_LT(difference_ratio(ours, theirs, static_cast<std::size_t>(kind.ffmpeg_lead), ours.size()), 0.001);
    const std::int64_t sample = std::llround(1.2345 * rate);
    const auto piece = decode_from(*file, sample, 2048);
    ASSERT_EQ(piece.size(), 2048u);
    // Opus draws its noise anew after a seek: near, not equal. A sample off would
    // leave more than half the noise's energy over.
    EXPECT_LT(difference_ratio(piece, ours, static_cast<std::size_t>(sample), piece.size()), 0.01) << "the seek";
  }
}

}  // namespace
}  // namespace cadenzo
