// Crafted and damaged songs: each is refused as damaged, never crashes the process,
// and never costs memory in proportion to what its header claims.
#include "audio/support/hostile_files.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "audio/readers/media_file.h"
#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

using test::Tone;

const Tone short_tone{1, 16, 22050, 1.0, 0.5, 440};

// Long enough for pages of sound after the first: a stream of one page claims nothing.
const Tone long_tone{1, 16, 22050, 5.0, 0.5, 440};

std::string small_ogg() { return test::ogg_file("hostile_tone.ogg", short_tone); }
std::string long_ogg() { return test::ogg_file("hostile_long.ogg", long_tone); }
std::string long_opus() {
  return test::encoded_with("hostile_long.opus", long_tone, {"opusenc", "--quiet", "IN", "OUT"});
}
std::string small_flac() {
  return test::encoded_with("hostile_tone.flac", short_tone, {"flac", "-s", "-f", "IN", "-o", "OUT"});
}
std::string small_m4a() {
  return test::encoded_with("hostile_tone.m4a", short_tone,
                            {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "aac", "OUT"});
}

OpenFailure failure_of(const std::string& path) {
  OpenFailure failure = OpenFailure::none;
  auto file = open_media_file(test::device(path), &failure);
  return file ? OpenFailure::none : failure;
}

// Decodes what opens, to the end and again from the middle, as choosing a song, its
// waveform and a cut would: a crash ends the test process.
void play_through(MediaFile& file) {
  for (int i = 0; i < 4000 && !file.output().pull(16384).empty(); ++i) {
  }
  file.seek_sample(file.reader().sample_count() / 2);
  for (int i = 0; i < 8 && !file.output().pull(4096).empty(); ++i) {
  }
}

TEST(HostileFiles, NoVorbisSetupHeaderMutantCrashesAndTheUndecodableAreRefusedAsDamaged) {
  const std::vector<std::uint8_t> source = test::read_file(small_ogg());
  ASSERT_NE(test::vorbis_setup_header(source).end, 0u);
  const std::string path = test::fixture_path("mutant.ogg");
  int damaged = 0, opened = 0;
  for (std::uint32_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    test::write_file(path, test::vorbis_setup_mutant(source, seed));
    OpenFailure failure = OpenFailure::none;
    if (auto file = open_media_file(test::device(path), &failure)) {
      ++opened;
      play_through(*file);
    } else if (failure == OpenFailure::damaged) {
      ++damaged;
    }
  }
  // libvorbisfile opens most of them; about one in seven crashed libvorbis once decoded,
  // and more had codebooks it could not build (they decoded as garbage, or not at all).
  EXPECT_GT(damaged, 60);
  EXPECT_GT(opened + damaged, 0);
}

TEST(HostileFiles, AnOggWhoseLastPageClaimsTwoToTheSixtySecondSamplesIsDamaged) {
  EXPECT_EQ(failure_of(long_ogg()), OpenFailure::none);
  EXPECT_EQ(failure_of(long_opus()), OpenFailure::none);
  EXPECT_EQ(failure_of(test::ogg_claiming(long_ogg(), "claims.ogg", std::int64_t{1} << 62)), OpenFailure::damaged);
  EXPECT_EQ(failure_of(test::ogg_claiming(long_opus(), "claims.opus", std::int64_t{1} << 62)), OpenFailure::damaged);
}

TEST(HostileFiles, AFlacClaimingMoreThanItsBytesCanHoldOrARateOfZeroIsDamaged) {
  EXPECT_EQ(failure_of(test::flac_claiming(small_flac(), "same.flac", 22050, 22050)), OpenFailure::none);
  EXPECT_EQ(failure_of(test::flac_claiming(small_flac(), "huge.flac", 1, (std::uint64_t{1} << 36) - 1)),
            OpenFailure::damaged);
  EXPECT_EQ(failure_of(test::flac_claiming(small_flac(), "rate0.flac", 0, 22050)), OpenFailure::damaged);
}

TEST(HostileFiles, AFlacWhoseFramesDisagreeWithItsRateDeliversNothing) {
  // STREAMINFO says 1 Hz, every frame 22050 Hz: four seconds of sound are not 88200 s.
  auto file = open_media_file(test::device(test::flac_claiming(small_flac(), "rate1.flac", 1, 22050)));
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->output().pull(16384).empty());
}

TEST(HostileFiles, ATruncatedM4AOrOneWithoutSampleSizesIsDamaged) {
  EXPECT_EQ(failure_of(small_m4a()), OpenFailure::none);
  EXPECT_EQ(failure_of(test::truncated(small_m4a(), "half.m4a", 0.5)), OpenFailure::damaged);
  EXPECT_EQ(failure_of(test::mp4_without_sample_sizes(small_m4a(), "nostsz.m4a")), OpenFailure::damaged);
}

TEST(HostileFiles, WhatNoReaderKnowsIsNotAudioRatherThanDamaged) {
  const std::string junk = test::fixture_path("hostile_junk.bin");
  test::write_file(junk, std::vector<std::uint8_t>(3000, 'z'));
  EXPECT_EQ(failure_of(junk), OpenFailure::not_audio);
  // A WAV whose format no reader takes (IEEE floats) is not damaged either.
  std::vector<std::uint8_t> wav = test::read_file(test::pcm_wav("hostile.wav", short_tone));
  wav[20] = 3;
  const std::string floats = test::fixture_path("hostile_float.wav");
  test::write_file(floats, wav);
  EXPECT_EQ(failure_of(floats), OpenFailure::not_audio);
  // Its rate set to 0 is.
  wav[20] = 1;
  wav[24] = wav[25] = wav[26] = wav[27] = 0;
  const std::string rate0 = test::fixture_path("hostile_rate0.wav");
  test::write_file(rate0, wav);
  EXPECT_EQ(failure_of(rate0), OpenFailure::damaged);
}

}  // namespace
}  // namespace cadenzo
