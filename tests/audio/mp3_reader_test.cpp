#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The length of lame's Info frame at the start of its files.
std::int64_t info_frame_length(const std::string& path) {
  return parse_frame_header(test::read_file(path).data())->frame_length;
}

TEST(FileReaderMP3, OpensAConstantBitrateFileAndDecodesOneFramePerPull) {
  const std::string path = tone_mp3();
  FileReaderMP3 reader(test::device(path));
  ASSERT_TRUE(reader.is_ok());
  EXPECT_EQ(reader.channels(), 2);
  EXPECT_EQ(reader.sample_rate(), 44100);
  EXPECT_EQ(reader.bitrate(), 128000);
  EXPECT_EQ(reader.length(), static_cast<std::int64_t>(test::read_file(path).size()));
  // The encoder's Info frame is not audio: the stream starts behind it, and the song's
  // first sample comes after the encoder's delay, which its LAME tag gives.
  const std::int64_t start = info_frame_length(path);
  EXPECT_EQ(reader.position(), start);
  EXPECT_EQ(reader.units_to_seconds(start), 0.0);
  EXPECT_EQ(reader.sample_count(), 88200);
  EXPECT_NEAR(reader.seconds_to_units(1.5) - reader.seconds_to_units(0.5), 16000, 16);
  EXPECT_NEAR(reader.units_to_seconds(reader.seconds_to_units(1.0)), 1.0, 0.001);
  EXPECT_FALSE(reader.indexed());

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
  EXPECT_NEAR(reader.bitrate(), 128000, 128);
  EXPECT_EQ(reader.length(), static_cast<std::int64_t>(test::read_file(path).size()));
  EXPECT_NEAR(reader.duration(), 2.0, 0.1) << "the tag is not sound";
  // The stream starts behind the tag and the Info frame, and decoding the whole file
  // gives the tone.
  reader.seek(static_cast<std::int64_t>(prefix.size()));
  const CompressedFrame first = dynamic_cast<FileReaderMP3&>(reader).read_frame();
  ASSERT_FALSE(first.empty());
  EXPECT_FALSE(first.preroll);
  EXPECT_EQ(reader.position(), static_cast<std::int64_t>(prefix.size()) + info_frame_length(tone_mp3()) + first.length);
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
  EXPECT_EQ(reader.position(), 1000);
  // Frames before the position come first, to be decoded only.
  EXPECT_EQ(reader.pull(1).extra, mp3_preroll_frame);
  CompressedFrame frame = reader.read_frame();
  while (frame.preroll) frame = reader.read_frame();
  ASSERT_EQ(frame.bytes.length(), FileReaderMP3::chunk_size);
  const auto header = parse_frame_header(frame.bytes.data());
  ASSERT_TRUE(header);
  EXPECT_TRUE(header->matches(reader.reference_header()));
  EXPECT_EQ(frame.length, static_cast<std::uint32_t>(header->frame_length));
  EXPECT_GT(reader.position() - frame.length, 1000);
  EXPECT_LE(reader.position() - frame.length, 1000 + 418);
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

TEST(FileReaderMP3, JoinedFilesOfTwoBitratesAreTimedFrameByFrame) {
  // 1 s at 64 kbit/s followed by 10 s at 320 kbit/s (same stream parameters); the
  // first file's Info frame speaks for itself only.
  const Tone second{2, 16, 44100, 1.0, 0.5, 440};
  const Tone ten{2, 16, 44100, 10.0, 0.5, 440};
  auto bytes = test::read_file(test::mp3_file("low.mp3", second, 64));
  const auto high = test::read_file(test::mp3_file("high.mp3", ten, 320));
  bytes.insert(bytes.end(), high.begin(), high.end());
  const std::string joined = test::fixture_path("joined.mp3");
  test::write_file(joined, bytes);
  FileReaderMP3 reader(test::device(joined));
  ASSERT_TRUE(reader.is_ok());
  EXPECT_TRUE(reader.indexed());
  // lame adds under three frames to each file.
  EXPECT_NEAR(reader.duration(), 11.0, 0.15);
  EXPECT_NEAR(reader.bitrate(), static_cast<double>(bytes.size()) * 8 / reader.duration(), 3000);
  // A time in the second part maps to a frame within one frame of it.
  const double frame = 1152.0 / 44100;
  for (double t : {0.5, 3.0, 7.77}) EXPECT_NEAR(reader.units_to_seconds(reader.seconds_to_units(t)), t, frame) << t;
}

TEST(FileReaderMP3, SampledFramesCountOnlyWhenTheNextFrameConfirmsThem) {
  // A constant-rate file without an Info frame, with a header of another bitrate
  // written into the frame data at each point where the bitrate is sampled.
  const std::string plain =
      test::lame_mp3("untagged.mp3", Tone{1, 16, 44100, 80.0, 0.5, 440}, {"--cbr", "-b", "128", "-t"});
  auto bytes = test::read_file(plain);
  const std::uint32_t points = std::min<std::uint32_t>(static_cast<std::uint32_t>(bytes.size()) / 100000, 20);
  ASSERT_GE(points, 10u);
  for (std::uint32_t i = 1; i < points; ++i) {
    const std::size_t at = bytes.size() * i / points + 1;   // just past the point, inside a frame
    const std::uint8_t other[] = {0xFF, 0xFB, 0xE0, 0x64};  // 320 kbit/s
    std::memcpy(&bytes[at], other, 4);
  }
  const std::string path = test::fixture_path("false_headers.mp3");
  test::write_file(path, bytes);
  FileReaderMP3 reader(test::device(path));
  ASSERT_TRUE(reader.is_ok());
  EXPECT_EQ(reader.bitrate(), 128000);
  EXPECT_FALSE(reader.indexed());
  EXPECT_NEAR(reader.duration(), 80.0, 0.1);
}

// Each frame's decoded sound with the frame's offset, as the reader delivers them;
// preroll frames are decoded but not kept. At most `limit` frames.
struct FrameSound {
  std::int64_t offset = 0;
  std::vector<std::uint8_t> pcm;
};

std::vector<FrameSound> decode_frames(FileReaderMP3& reader, DecoderMP3& decoder, std::size_t limit) {
  test::Collector sink;
  connect(&decoder, &sink);
  std::vector<FrameSound> frames;
  while (frames.size() < limit) {
    CompressedFrame frame = reader.read_frame();
    if (frame.empty()) break;
    sink.bytes.clear();
    const std::int64_t offset = reader.position() - frame.length;
    const bool preroll = frame.preroll;
    decoder.on_data(FileReaderMP3::chunk_of(std::move(frame)));
    if (!preroll) frames.push_back({offset, sink.bytes});
  }
  connect(&decoder, nullptr);
  return frames;
}

struct Mp3Kind {
  const char* what;
  Tone tone;
  std::vector<std::string> lame;
};

const Mp3Kind mp3_kinds[] = {
    {"CBR 128 kbit/s", {2, 16, 44100, 6.0, 0.5, 440}, {"--cbr", "-b", "128"}},
    {"VBR -V2", {2, 16, 44100, 6.0, 0.5, 440}, {"-V2"}},
    {"MPEG-2.5 at 8 kHz", {1, 16, 8000, 6.0, 0.5, 440}, {"--cbr", "-b", "8", "--resample", "8"}},
};

// The first frame after a seek sounds exactly as it does when the file is decoded from
// its start, and lies within one frame of the time asked for.
TEST(FileReaderMP3, ASeekDeliversTheFrameAskedForFullyDecoded) {
  for (const auto& kind : mp3_kinds) {
    SCOPED_TRACE(kind.what);
    const std::string path =
        test::lame_mp3(std::string("seek_") + std::to_string(&kind - mp3_kinds) + ".mp3", kind.tone, kind.lame);
    FileReaderMP3 whole(test::device(path));
    ASSERT_TRUE(whole.is_ok());
    DecoderMP3 decoder;
    const auto all = decode_frames(whole, decoder, 100000);
    ASSERT_GT(all.size(), 10u);
    const double frame_seconds = static_cast<double>(whole.reference_header().samples_per_frame) / whole.sample_rate();
    EXPECT_NEAR(whole.duration(), all.size() * frame_seconds, 2.5 * frame_seconds)
        << "the frames less delay and padding";
    EXPECT_EQ(all.front().offset, whole.seconds_to_units(0)) << "the first frame decodes";
    EXPECT_NEAR(whole.duration(), kind.tone.seconds, std::max(0.01 * kind.tone.seconds, 3 * frame_seconds));
    for (double t : {0.5, 1.234, 4.0}) {
      FileReaderMP3 reader(test::device(path));
      DecoderMP3 fresh;
      reader.seek(reader.seconds_to_units(t));
      const auto first = decode_frames(reader, fresh, 1);
      ASSERT_EQ(first.size(), 1u) << t;
      const auto same =
          std::find_if(all.begin(), all.end(), [&](const FrameSound& f) { return f.offset == first[0].offset; });
      ASSERT_NE(same, all.end()) << t;
      EXPECT_LE(std::abs(whole.units_to_seconds(same->offset) - t), frame_seconds) << t;
      EXPECT_TRUE(first[0].pcm == same->pcm) << t << ": the frame decodes as from the start";
    }
  }
}

TEST(FileReaderMP3, TheSearchForAStreamEndsAMegabytePastTheTags) {
  // Anything may stand before the first frame, but not without end: past the ID3v2 tag,
  // a file that shows no stream in its first megabyte is not an MPEG file.
  struct Case {
    std::uint32_t zeros;
    bool opens;
  } cases[] = {{500000, true}, {1100000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zeros);
    auto prefix = id3v2_with_stray_sync(3000);
    prefix.resize(prefix.size() + c.zeros, 0);
    FileReaderMP3 reader(test::device(wrapped_mp3("late_stream.mp3", prefix)));
    EXPECT_EQ(reader.is_ok(), c.opens);
  }
}

TEST(FileReaderMP3, ABigTagWithFramesInsideIsNotSound) {
  // A tag whose "picture" is made of real frames of the same stream.
  const std::string mp3 = tone_mp3();
  const auto frames = test::read_file(mp3);
  std::vector<std::uint8_t> picture;
  while (picture.size() < 400000) picture.insert(picture.end(), frames.begin(), frames.end());
  auto tag = id3v2_with_stray_sync(static_cast<std::uint32_t>(picture.size()));
  std::copy(picture.begin(), picture.end(), tag.begin() + 10);
  auto file = open_media_file(test::device(wrapped_mp3("big_tag.mp3", tag)));
  ASSERT_TRUE(file);
  EXPECT_NEAR(file->reader().duration(), 2.0, 0.1);
  EXPECT_NEAR(file->reader().bitrate(), 128000, 128);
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
