/*
 * Checks the Ogg Vorbis and MPC file readers against synthesized tone fixtures. Each test builds a
 * file with the fixture helpers, opens it through test::device, and drives the reader by pulling
 * chunks until an empty one marks the end. The Vorbis tests cover the chunk cap, exact seeking,
 * chained links with different rates, and refusal of foreign or truncated headers. The MPC tests
 * cover per-frame delivery with a held-back remainder, seeking, and opening behind an ID3v2 tag.
 */
#include <gtest/gtest.h>

#include "audio/readers/file_reader_mpc.h"
#include "audio/readers/file_reader_vorbis.h"
#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

using test::Tone;

// Two channels of 16 bits at 44100 Hz for one second, so a full read of this tone totals 44100
// frames.
const Tone tone{2, 16, 44100, 1.0, 0.5, 440};

TEST(FileReaderVorbis, PullsAtMost8192FramesAndEndsAfterTheLastSample) {
  FileReaderVorbis reader(test::device(test::ogg_file("tone.ogg", tone)));
  ASSERT_TRUE(reader.is_ok());
  EXPECT_EQ(reader.channels(), 2);
  EXPECT_EQ(reader.sample_rate(), 44100);
  EXPECT_EQ(reader.length(), 44100);
  EXPECT_GT(reader.bitrate(), 0);
  std::uint64_t frames = 0;
  // Each pull asks for 16384 frames, yet every chunk must hold no more than 8192.
  for (AudioChunk c = reader.pull(16384); !c.empty(); c = reader.pull(16384)) {
    EXPECT_LE(c.frames(), 8192u);
    frames += c.frames();
  }
  EXPECT_EQ(frames, 44100u);
  EXPECT_TRUE(reader.at_end());
  // Once the last sample is out, the reader reports at_end and further pulls stay empty.
  EXPECT_TRUE(reader.pull(16384).empty());
}

TEST(FileReaderVorbis, SeeksToASample) {
  FileReaderVorbis reader(test::device(test::ogg_file("tone.ogg", tone)));
  reader.seek(30000);
  EXPECT_EQ(reader.position(), 30000);
  std::uint64_t frames = 0;
  for (AudioChunk c = reader.pull(16384); !c.empty(); c = reader.pull(16384)) frames += c.frames();
  // Seeking to 30000 leaves 44100 - 30000 = 14100 frames to read.
  EXPECT_EQ(frames, 14100u);
}

TEST(FileReaderVorbis, AChainedFileTimesEachLinkAtItsOwnRate) {
  // One second at 44100 Hz, then two at 11025 Hz.
  auto bytes = test::read_file(test::ogg_file("tone.ogg", tone));
  const auto second = test::read_file(test::ogg_file("slow.ogg", Tone{2, 16, 11025, 2.0, 0.5, 440}));
  bytes.insert(bytes.end(), second.begin(), second.end());
  const std::string chained = test::fixture_path("chained.ogg");
  test::write_file(chained, bytes);
  FileReaderVorbis reader(test::device(chained));
  ASSERT_TRUE(reader.is_ok());
  // Length adds each link in its own units: 44100 for the first second plus 2 * 11025 = 22050 for
  // the slow link.
  EXPECT_EQ(reader.length(), 44100 + 22050);
  EXPECT_DOUBLE_EQ(reader.duration(), 3.0);
  EXPECT_EQ(reader.seconds_to_units(0.5), 22050);
  // 2.0 s spans the whole first link (44100 units) plus one second of the 11025 Hz link, giving
  // 55125.
  EXPECT_EQ(reader.seconds_to_units(2.0), 44100 + 11025);
  EXPECT_DOUBLE_EQ(reader.units_to_seconds(44100 + 11025), 2.0);
}

TEST(FileReaderVorbis, RejectsOtherOggAndCutHeaders) {
  // An Ogg page whose packet is not a Vorbis header.
  std::vector<std::uint8_t> other{'O', 'g', 'g', 'S', 0, 2};
  // Builds a 27-byte page header, a one-entry segment table and a 30-byte zero packet; byte 26 is
  // the segment count and byte 27 that segment's length, as the Ogg page layout defines.
  other.resize(27 + 1 + 30, 0);
  other[26] = 1;
  other[27] = 30;
  const std::string not_vorbis = test::fixture_path("other.ogg");
  test::write_file(not_vorbis, other);
  EXPECT_FALSE(FileReaderVorbis(test::device(not_vorbis)).is_ok());

  auto bytes = test::read_file(test::ogg_file("tone.ogg", tone));
  // Keeping only the first 100 bytes cuts the stream inside its headers.
  bytes.resize(100);
  const std::string cut = test::fixture_path("cut.ogg");
  test::write_file(cut, bytes);
  EXPECT_FALSE(FileReaderVorbis(test::device(cut)).is_ok());
}

TEST(FileReaderMPC, DeliversAtMostOneFrameAndKeepsTheRestPending) {
  FileReaderMPC reader(test::device(test::mpc_file("tone.mpc", tone)));
  ASSERT_TRUE(reader.is_ok());
  EXPECT_EQ(reader.channels(), 2);
  EXPECT_EQ(reader.sample_rate(), 44100);
  EXPECT_EQ(reader.length(), 44100);
  // Skip a first frame that the encoder's delay may have shortened.
  EXPECT_LE(reader.pull(16384).frames(), 1152u);
  const std::uint32_t whole = reader.pull(16384).frames();
  EXPECT_EQ(whole, 1152u);
  // A pull of 100 takes part of the next 1152-frame block; the next pull must return the 1052
  // frames held back.
  EXPECT_EQ(reader.pull(100).frames(), 100u);
  EXPECT_EQ(reader.pull(16384).frames(), whole - 100);
}

TEST(FileReaderMPC, SeekSetsThePositionExactly) {
  FileReaderMPC reader(test::device(test::mpc_file("tone.mpc", tone)));
  reader.seek(12345);
  EXPECT_EQ(reader.position(), 12345);
  reader.drop_pending();
  std::uint64_t frames = 0;
  for (AudioChunk c = reader.pull(16384); !c.empty(); c = reader.pull(16384)) frames += c.frames();
  // The tolerance of one 1152-frame block lets the count differ from 44100 - 12345 = 31755.
  EXPECT_NEAR(static_cast<double>(frames), 44100 - 12345, 1152);
  EXPECT_TRUE(reader.at_end());
  EXPECT_TRUE(reader.pull(16384).empty());
}

TEST(FileReaderMPC, OpensBehindAnId3v2Tag) {
  // The four size bytes form a syncsafe integer of 7 bits each: 0, 0, 4, 0 gives 4 * 128 = 512.
  std::vector<std::uint8_t> bytes{'I', 'D', '3', 4, 0, 0, 0, 0, 4, 0};  // 512 bytes of tag
  bytes.resize(bytes.size() + 512, 0);
  const auto mpc = test::read_file(test::mpc_file("tone.mpc", tone));
  bytes.insert(bytes.end(), mpc.begin(), mpc.end());
  const std::string path = test::fixture_path("tagged.mpc");
  test::write_file(path, bytes);
  FileReaderMPC reader(test::device(path));
  ASSERT_TRUE(reader.is_ok());
  EXPECT_EQ(reader.length(), 44100);
  EXPECT_FALSE(reader.pull(16384).empty());
}

}  // namespace
}  // namespace cadenzo
