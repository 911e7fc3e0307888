/*
 * Tests EncoderMP3, which gathers incoming PCM into 1152-sample encoder frames, encodes them and
 * emits MP3 bytes to its sink, with flush encoding whatever is left over. The tests check when
 * frames are cut, which formats are turned away, how samples are split into left and right, and
 * that a round trip through the file reader returns exactly the samples given. encode feeds a
 * synthesized tone in fixed-size chunks and then flushes, and holds searches the start of the
 * output for a marker.
 */
#include "audio/encoder/encoder_mp3.h"

#include <gtest/gtest.h>

#include <cstring>

#include "audio/readers/frame_header.h"
#include "audio/readers/media_file.h"
#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

using test::Tone;

AudioChunk mono16(std::uint32_t bytes) {
  SharedBuffer data = SharedBuffer::allocate(bytes);
  // The content is zeroed so it is fixed; only the byte count matters to these cases.
  data.fill(0);
  return AudioChunk{data, 1, 16, 44100, 0};
}

TEST(EncoderMP3, CutsTheStreamIntoEncoderFrames) {
  // 1152 mono 16-bit samples make a 2304-byte frame.
  struct Case {
    const char* what;
    std::vector<std::uint32_t> chunks;
    std::vector<int> frames_after_each;
  } cases[] = {
      {"10000 bytes: four frames, 784 kept; 2000 more complete the fifth", {10000, 2000}, {4, 5}},
      {"whole frames are encoded one chunk later", {2304, 2304, 2304}, {0, 1, 2}},
      {"small chunks accumulate", {500, 300, 1503, 2}, {0, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EncoderMP3 encoder(64000);
    test::Collector sink;
    connect(&encoder, &sink);
    for (std::size_t i = 0; i < c.chunks.size(); ++i) {
      encoder.on_data(mono16(c.chunks[i]));
      // Each expected count is the number of whole 2304-byte frames followed by at least one more
      // byte: 2304 bytes give 0, 4608 give 1, 2303 plus 2 give 1, and 12000 give 5.
      EXPECT_EQ(encoder.frames_encoded(), c.frames_after_each[i]) << "after chunk " << i;
    }
  }
}

TEST(EncoderMP3, IgnoresChunksItCannotEncode) {
  EncoderMP3 encoder(64000);
  // 9000 bytes would fill three frames of mono 16-bit, so the zero count comes from rejecting
  // three channels, 24 bits and a zero rate.
  encoder.on_data(AudioChunk{SharedBuffer::allocate(9000), 3, 16, 44100, 0});
  encoder.on_data(AudioChunk{SharedBuffer::allocate(9000), 1, 24, 44100, 0});
  encoder.on_data(AudioChunk{SharedBuffer::allocate(9000), 1, 16, 0, 0});
  encoder.on_data(AudioChunk{});
  EXPECT_EQ(encoder.frames_encoded(), 0);
}

TEST(EncoderMP3, SplitsSamplesIntoLeftAndRight) {
  const std::uint8_t eight[] = {0, 128, 255};
  short left[3], right[3];
  EncoderMP3::split_channels(eight, 3, 1, 8, left, right);
  // Unsigned 8-bit is centred on 128 and shifted up eight bits, so 255 gives 127 × 256 = 32512;
  // with a mono source, right stays zero.
  EXPECT_EQ(std::vector<short>(left, left + 3), (std::vector<short>{-32768, 0, 32512}));
  EXPECT_EQ(std::vector<short>(right, right + 3), (std::vector<short>{0, 0, 0}));
  const std::uint8_t stereo[] = {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F};
  EncoderMP3::split_channels(stereo, 2, 2, 16, left, right);
  // Little-endian 16-bit stereo alternates left and right: 01 00 is 1, FF FF is -1, 00 80 is
  // -32768 and FF 7F is 32767.
  EXPECT_EQ(std::vector<short>(left, left + 2), (std::vector<short>{1, -32768}));
  EXPECT_EQ(std::vector<short>(right, right + 2), (std::vector<short>{-1, 32767}));
}

// Encodes `tone` (mono 16-bit) in chunks of `chunk` bytes and returns the MP3 bytes.
std::vector<std::uint8_t> encode(const Tone& tone, int bitrate, std::uint32_t chunk) {
  const auto pcm = test::synthesize(tone);
  EncoderMP3 encoder(bitrate);
  test::Collector sink;
  connect(&encoder, &sink);
  for (std::size_t at = 0; at < pcm.size(); at += chunk) {
    // The last chunk takes whatever remains, so a tone that is not a multiple of chunk is still
    // fed in whole.
    const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(chunk, pcm.size() - at));
    encoder.on_data(AudioChunk{SharedBuffer::copy_of(pcm.data() + at, n), 1, 16, tone.sample_rate, 0});
  }
  encoder.flush();
  return sink.bytes;
}

bool holds(const std::vector<std::uint8_t>& bytes, std::size_t within, const char* text) {
  // Only the first `within` bytes are searched, which limits the Info and LAME checks to the first
  // frame.
  const auto end = bytes.begin() + std::min(bytes.size(), within);
  return std::search(bytes.begin(), end, text, text + std::strlen(text)) != end;
}

TEST(EncoderMP3, RoundTripKeepsEverySampleAndTheLevel) {
  // At 32 kbit/s LAME's frames are too small for its Info frame: the stage makes one.
  // Silence gives LAME's first frames no bytes of their own: the frame comes all the same.
  struct Case {
    int bitrate;
    int samples;
    double amplitude;
  } cases[] = {{64000, 44100, 0.5}, {64000, 1000, 0.5}, {64000, 44100 + 577, 0.5},
               {32000, 44100, 0.5}, {32000, 700, 0.5},  {32000, 44100, 0.0}};
  for (const Case& c : cases) {
    const int samples = c.samples;
    SCOPED_TRACE(testing::Message() << c.bitrate << " bit/s, " << samples << " samples");
    // The duration is samples / 44100 seconds, so 44100 + 577 samples ends partway through a
    // frame.
    const Tone tone{1, 16, 44100, samples / 44100.0, c.amplitude, 440};
    const auto mp3 = encode(tone, c.bitrate, 5000);
    // The first frame is the Info frame, with the encoder's delay and padding in its
    // LAME tag; no other tag.
    ASSERT_GE(mp3.size(), 4u);
    const auto first = parse_frame_header(mp3.data());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->channels, 1);
    EXPECT_TRUE(holds(mp3, first->frame_length, "Info"));
    EXPECT_TRUE(holds(mp3, first->frame_length, "LAME"));
    EXPECT_FALSE(holds(mp3, mp3.size(), "TAG"));
    EXPECT_FALSE(holds(mp3, mp3.size(), "ID3"));
    const std::string path = test::fixture_path("round.mp3");
    test::write_file(path, mp3);
    auto file = open_media_file(test::device(path));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->reader().bitrate(), c.bitrate);
    EXPECT_EQ(file->reader().sample_count(), file->reader().sample_rate() * std::int64_t{samples} / 44100)
        << "exactly the samples given, at the rate the encoder chose";
    test::Collector decoded;
    for (AudioChunk c = file->output().pull(16384); !c.empty(); c = file->output().pull(16384)) decoded.on_data(c);
    // Decoded as it stands, the delay and padding are there: under three frames more.
    const std::size_t kept = static_cast<std::size_t>(file->reader().sample_count());
    EXPECT_GE(decoded.bytes.size() / 2, kept);
    EXPECT_LT(decoded.bytes.size() / 2, kept + 3 * 1152);
    // The peak must match the tone's amplitude within 0.05, which for the silent case means close
    // to zero.
    EXPECT_NEAR(test::peak_16(decoded.bytes), c.amplitude, 0.05);
  }
}

TEST(EncoderMP3, AFragmentShorterThanAFrameComesOutOfFlushAlone) {
  EncoderMP3 encoder(32000);
  test::Collector sink;
  connect(&encoder, &sink);
  encoder.on_data(mono16(1000));
  EXPECT_TRUE(sink.bytes.empty());
  encoder.flush();
  EXPECT_FALSE(sink.bytes.empty());
  // The 1000 bytes are less than one 2304-byte frame, yet flush still emits bytes that begin with
  // a valid frame header.
  EXPECT_TRUE(parse_frame_header(sink.bytes.data()));
}

}  // namespace
}  // namespace cadenzo
