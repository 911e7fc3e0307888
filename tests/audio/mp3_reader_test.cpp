#include <gtest/gtest.h>

#include <cstring>

#include "audio/readers/decoder_mp3.h"
#include "audio/readers/file_reader_mp3.h"
#include "audio/readers/media_file.h"
#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

using test::Tone;

const Tone stereo_tone{2, 16, 44100, 2.0, 0.5, 440};

std::string tone_mp3() { return test::mp3_file("tone.mp3", stereo_tone); }

// A copy of the tone with `prefix` before it and `suffix` after it.
std::string wrapped_mp3(const std::string& name, const std::vector<std::uint8_t>& prefix,
                        const std::vector<std::uint8_t>& suffix = {}) {
  std::vector<std::uint8_t> bytes = prefix;
  const auto mp3 = test::read_file(tone_mp3());
  bytes.insert(bytes.end(), mp3.begin(), mp3.end());
  bytes.insert(bytes.end(), suffix.begin(), suffix.end());
  const std::string path = test::fixture_path(name);
  test::write_file(path, bytes);
  return path;
}

// An ID3v2 tag of `size` body bytes with a lone sync pattern inside.
std::vector<std::uint8_t> id3v2_with_stray_sync(std::uint32_t size) {
  std::vector<std::uint8_t> tag{'I', 'D', '3', 3, 0, 0};
  tag.push_back(static_cast<std::uint8_t>((size >> 21) & 0x7F));
  tag.push_back(static_cast<std::uint8_t>((size >> 14) & 0x7F));
  tag.push_back(static_cast<std::uint8_t>((size >> 7) & 0x7F));
  tag.push_back(static_cast<std::uint8_t>(size & 0x7F));
  std::vector<std::uint8_t> body(size, 0x20);
  const std::uint8_t sync[] = {0xFF, 0xFB, 0x90, 0x00};  // a valid MPEG-1 Layer III header
  std::memcpy(&body[size / 3], sync, 4);
  tag.insert(tag.end(), body.begin(), body.end());
  return tag;
}

std::vector<std::uint8_t> id3v1(const char* title) {
  std::vector<std::uint8_t> tag{'T', 'A', 'G'};
  std::vector<std::uint8_t> fields(125, 0);
  std::memcpy(fields.data(), title, std::min<std::size_t>(std::strlen(title), 30));
  tag.insert(tag.end(), fields.begin(), fields.end());
  return tag;
}

TEST(FileReaderMP3, OpensAConstantBitrateFileAndDecodesOneFramePerPull) {
  const std::string path = tone_mp3();
  FileReaderMP3 reader(test::device(path));
  ASSERT_TRUE(reader.is_ok());
  EXPECT_EQ(reader.channels(), 2);
  EXPECT_EQ(reader.sample_rate(), 44100);
  EXPECT_EQ(reader.bitrate(), 128000);
  EXPECT_EQ(reader.length(), static_cast<std::int64_t>(test::read_file(path).size()));
  EXPECT_EQ(reader.position(), 0);
  EXPECT_EQ(reader.seconds_to_units(1.0), 16000);
  EXPECT_DOUBLE_EQ(reader.units_to_seconds(16000), 1.0);

  DecoderMP3 decoder;
  connect(&reader, &decoder);
  const AudioChunk chunk = decoder.pull(16384);
  EXPECT_EQ(chunk.frames(), 1152u);
  EXPECT_EQ(chunk.channels, 2);
  EXPECT_EQ(chunk.sample_rate, 44100);
}

TEST(FileReaderMP3, LeadingTagWithAStraySyncIsSkippedAndCounted) {
  const auto prefix = id3v2_with_stray_sync(3000);
  const std::string path = wrapped_mp3("id3v2.mp3", prefix);
  auto file = open_media_file(test::device(path));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->type_name(), u"mp3");
  MediaReader& reader = file->reader();
  EXPECT_EQ(reader.bitrate(), 128000);
  EXPECT_EQ(reader.length(), static_cast<std::int64_t>(test::read_file(path).size()));
  // The stream starts behind the tag, and decoding the whole file gives the tone.
  reader.seek(static_cast<std::int64_t>(prefix.size()));
  const AudioChunk first = reader.pull(1);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(reader.position(), static_cast<std::int64_t>(prefix.size()) + first.channels);
  reader.seek(0);
  std::uint64_t frames = 0;
  for (AudioChunk c = file->output().pull(16384); !c.empty(); c = file->output().pull(16384)) frames += c.frames();
  EXPECT_GE(frames, 88200u);
}

TEST(FileReaderMP3, AStraySyncAloneIsNotAStream) {
  std::vector<std::uint8_t> junk = id3v2_with_stray_sync(5000);
  const std::string path = test::fixture_path("stray.bin");
  test::write_file(path, junk);
  EXPECT_FALSE(FileReaderMP3(test::device(path)).is_ok());
}

TEST(FileReaderMP3, SeekIntoAFrameResumesAtTheNextMatchingFrame) {
  FileReaderMP3 reader(test::device(tone_mp3()));
  ASSERT_TRUE(reader.is_ok());
  reader.seek(1000);
  const AudioChunk chunk = reader.pull(1);
  ASSERT_EQ(chunk.data.length(), FileReaderMP3::chunk_size);
  const auto header = parse_frame_header(chunk.data.data());
  ASSERT_TRUE(header);
  EXPECT_TRUE(header->matches(reader.reference_header()));
  EXPECT_GT(reader.position() - chunk.channels, 1000);
  EXPECT_LE(reader.position() - chunk.channels, 1000 + 418);
}

TEST(FileReaderMP3, TheLastFrameDecodesAndThenTheStreamEnds) {
  auto file = open_media_file(test::device(tone_mp3()));
  ASSERT_TRUE(file);
  MediaReader& reader = file->reader();
  std::uint64_t frames = 0;
  for (AudioChunk c = file->output().pull(16384); !c.empty(); c = file->output().pull(16384)) frames += c.frames();
  EXPECT_TRUE(reader.at_end());
  // lame adds its delay and padding: the decoded length is the tone plus under 3 frames.
  EXPECT_GE(frames, 88200u);
  EXPECT_LT(frames, 88200u + 3 * 1152);
}

TEST(FileReaderMP3, BitrateIsEstimatedFromSampledFramesOnlyInLargerFiles) {
  // 1 s at 64 kbit/s followed by 10 s at 320 kbit/s (same stream parameters).
  const Tone second{2, 16, 44100, 1.0, 0.5, 440};
  const Tone ten{2, 16, 44100, 10.0, 0.5, 440};
  auto bytes = test::read_file(test::mp3_file("low.mp3", second, 64));
  const auto high = test::read_file(test::mp3_file("high.mp3", ten, 320));
  bytes.insert(bytes.end(), high.begin(), high.end());
  const std::string large = test::fixture_path("vbr.mp3");
  test::write_file(large, bytes);
  FileReaderMP3 reader(test::device(large));
  ASSERT_TRUE(reader.is_ok());
  const std::int64_t points = std::min<std::int64_t>(bytes.size() / 100000, 20);
  EXPECT_EQ(reader.bitrate(), ((64 + 320 * (points - 1)) + points / 2) / points * 1000);

  const std::string small = test::fixture_path("vbr_small.mp3");
  bytes.resize(150000);
  test::write_file(small, bytes);
  EXPECT_EQ(FileReaderMP3(test::device(small)).bitrate(), 64000);
}

TEST(FileReaderMP3, Id3v1TitleNamesTheFileUnlessItIsBlank) {
  auto titled = open_media_file(test::device(wrapped_mp3("titled.mp3", {}, id3v1("Morning Bell"))));
  ASSERT_TRUE(titled);
  EXPECT_EQ(titled->display_name(), u"Morning Bell");
  auto blank = open_media_file(test::device(wrapped_mp3("blank.mp3", {}, id3v1("                              "))));
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->display_name(), u"blank.mp3");
}

TEST(FileReaderMP3, AnEmptyFileOpensAsSilentMp3) {
  const std::string path = test::fixture_path("empty.mp3");
  test::write_file(path, {});
  auto file = open_media_file(test::device(path));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->type_name(), u"mp3");
  EXPECT_EQ(file->reader().bitrate(), 0);
  EXPECT_EQ(file->reader().duration(), 0.0);
  EXPECT_TRUE(file->output().pull(16384).empty());
  EXPECT_TRUE(file->reader().at_end());
}

}  // namespace
}  // namespace cadenzo
