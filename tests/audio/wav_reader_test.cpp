/*
 * Tests the WAV-based readers for PCM, GSM and ADPCM, and the ADPCM block decoder. write_wav
 * synthesizes a tone, wraps it in a header built from a WavLayout and writes it to a fixture path.
 * pull_all drains any AudioSource into a Collector, so the bytes can be compared with the
 * synthesized samples. Each case builds or patches a file and reopens it to check header variants,
 * seeking, narrowing of wide samples, truncation, a required chunk and format limits.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string_view>

#include "audio/readers/decoder_adpcm.h"
#include "audio/readers/file_reader_adpcm.h"
#include "audio/readers/file_reader_gsm.h"
#include "audio/readers/file_reader_pcm.h"
#include "audio/readers/media_file.h"
#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

using test::Tone;

// Returns the path so that callers can hand it to test::device; the default layout gives the plain
// header.
std::string write_wav(const std::string& name, const Tone& tone, const test::WavLayout& layout = {}) {
  const std::string path = test::fixture_path(name);
  test::write_file(path, test::wav_bytes(tone, test::synthesize(tone), layout));
  return path;
}

// Requests 5000 frames a pull by default and returns the bytes in pull order, stopping at the
// first empty chunk.
std::vector<std::uint8_t> pull_all(AudioSource& source, std::uint32_t step = 5000) {
  test::Collector sink;
  for (AudioChunk c = source.pull(step); !c.empty(); c = source.pull(step)) sink.on_data(c);
  return sink.bytes;
}

TEST(FileReaderPCM, EightBitStereoIsDeliveredAsItIs) {
  const Tone tone{2, 8, 11025, 0.5, 0.5, 440};
  FileReaderPCM reader(test::device(write_wav("u8.wav", tone)));
  ASSERT_TRUE(reader.is_ok());
  EXPECT_EQ(reader.bits_per_sample(), 8);
  // The bitrate is rate * channels * bits: 11025 * 2 * 8 = 176400.
  EXPECT_EQ(reader.bitrate(), 11025 * 2 * 8);
  EXPECT_EQ(pull_all(reader), test::synthesize(tone));
  EXPECT_TRUE(reader.at_end());
}

TEST(FileReaderPCM, HeaderVariantsThatStillOpen) {
  const Tone tone{1, 16, 8000, 0.25, 0.5, 440};
  const std::size_t data = test::synthesize(tone).size();
  // Each case carries a label for SCOPED_TRACE and the WavLayout that produces the header variant
  // its label names.
  struct Case {
    const char* what;
    test::WavLayout layout;
  } cases[] = {
      {"fmt of 18 bytes", {1, 2, {}, false}},
      {"data size 0: the rest of the file", {1, 0, {}, true}},
      {"odd LIST chunk with its pad byte", {1, 0, test::riff_chunk("LIST", 5, true), false}},
      {"odd chunk without a pad byte", {1, 0, test::riff_chunk("junk", 5, false), false}},
      {"extensible with a PCM sub-format", {0xFFFE, 24, {}, false}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The extensible case is assembled by hand, because the layout supplies only the tag; the
    // extension bytes are spliced into the fmt body.
    if (c.layout.format_tag == 0xFFFE) {
      // 24 bytes: the 2-byte cbSize, whose value counts the 22 bytes that follow, then the
      // extension, whose sub-format GUID begins at offset 8.
      std::vector<std::uint8_t> extra(24, 0);
      extra[0] = 22;  // cbSize
      extra[8] = 1;   // sub-format GUID starts with the PCM tag
      auto bytes = test::wav_bytes(tone, test::synthesize(tone), {0xFFFE, 0, {}, false});
      // Put the extension inside "fmt " (size 40).
      bytes[16] = 40;
      // Offset 36 is 12 + 8 + 16, just past the standard fmt body.
      bytes.insert(bytes.begin() + 36, extra.begin(), extra.end());
      test::write_file(test::fixture_path("ext.wav"), bytes);
      FileReaderPCM reader(test::device(test::fixture_path("ext.wav")));
      ASSERT_TRUE(reader.is_ok());
      EXPECT_EQ(reader.length(), static_cast<std::int64_t>(data));
      continue;
    }
    FileReaderPCM reader(test::device(write_wav("variant.wav", tone, c.layout)));
    ASSERT_TRUE(reader.is_ok());
    // The PCM reader measures length in data bytes, so it equals the size of the synthesized
    // buffer.
    EXPECT_EQ(reader.length(), static_cast<std::int64_t>(data));
    EXPECT_EQ(pull_all(reader), test::synthesize(tone));
  }
}

TEST(FileReaderPCM, SeekLandsOnAFrameWithinTheData) {
  const Tone tone{2, 16, 8000, 0.1, 0.5, 440};
  FileReaderPCM reader(test::device(write_wav("seek.wav", tone)));
  ASSERT_TRUE(reader.is_ok());
  // Positions are byte offsets. With two 16-bit channels a frame is 4 bytes, so 1003 rounds down
  // to 1000.
  reader.seek(1003);
  EXPECT_EQ(reader.position(), 1000);
  // A seek past the end clamps to length, and a pull from there is empty.
  reader.seek(1 << 20);
  EXPECT_EQ(reader.position(), reader.length());
  EXPECT_TRUE(reader.pull(10).empty());
  // A negative target clamps to 0.
  reader.seek(-7);
  EXPECT_EQ(reader.position(), 0);
}

// 24- and 32-bit sources come out as 16-bit samples. They are compared with a 16-bit synthesis of
// the same tone, and each sample may differ by 1.
TEST(FileReaderPCM, WideSamplesAreRoundedToSixteenBits) {
  for (int bits : {24, 32}) {
    SCOPED_TRACE(bits);
    const Tone wide{2, bits, 8000, 0.1, 0.7, 440};
    Tone narrow = wide;
    narrow.bits = 16;
    FileReaderPCM reader(test::device(write_wav("wide.wav", wide)));
    ASSERT_TRUE(reader.is_ok());
    EXPECT_EQ(reader.bits_per_sample(), 16);
    EXPECT_EQ(reader.units_to_seconds(reader.length()), 0.1);
    // Pulls use the uneven step 333.
    const auto got = pull_all(reader, 333);
    const auto expected = test::synthesize(narrow);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); i += 2) {
      // Reassembles the little-endian bytes into signed 16-bit samples.
      const int a = static_cast<std::int16_t>(got[i] | (got[i + 1] << 8));
      const int b = static_cast<std::int16_t>(expected[i] | (expected[i + 1] << 8));
      ASSERT_NEAR(a, b, 1) << "sample " << i / 2;
    }
  }
}

TEST(FileReaderPCM, ATruncatedFilePlaysToItsRealEnd) {
  const Tone tone{1, 16, 8000, 0.5, 0.5, 440};
  auto bytes = test::wav_bytes(tone, test::synthesize(tone));
  // Mono 16-bit at 8000 Hz for 0.5 s is 8000 data bytes. Cutting 1001 leaves 6999, an odd count.
  bytes.resize(bytes.size() - 1001);  // also leaves half a sample frame
  const std::string path = test::fixture_path("cut.wav");
  test::write_file(path, bytes);
  FileReaderPCM reader(test::device(path));
  ASSERT_TRUE(reader.is_ok());
  // The trailing odd byte is not delivered: 8000 - 1001 - 1 = 6998 bytes.
  EXPECT_EQ(pull_all(reader).size(), 4000 * 2u - 1001 - 1);
  EXPECT_TRUE(reader.is_ok());
  EXPECT_TRUE(reader.at_end());
}

TEST(FileReaderGSM, NeedsItsFactChunk) {
  const std::string with_fact = test::gsm_wav("gsm.wav", Tone{1, 16, 8000, 1.0, 0.5, 440});
  FileReaderGSM reader(test::device(with_fact));
  ASSERT_TRUE(reader.is_ok());
  EXPECT_EQ(reader.channels(), 1);
  EXPECT_EQ(reader.sample_rate(), 8000);
  // The length of 25 units converts back to exactly one second.
  EXPECT_EQ(reader.length(), 25);
  EXPECT_DOUBLE_EQ(reader.units_to_seconds(25), 1.0);

  // The same file with "fact" renamed to an unknown chunk.
  auto bytes = test::read_file(with_fact);
  // Overwrites the first "fact" in the file with "xxxx", leaving an unknown chunk in its place.
  // Without its fact chunk, the reader must refuse the file.
  const std::string_view fact = "fact";
  const auto at = std::search(bytes.begin(), bytes.end(), fact.begin(), fact.end());
  ASSERT_NE(at, bytes.end());
  std::memcpy(&*at, "xxxx", 4);
  const std::string without = test::fixture_path("gsm_no_fact.wav");
  test::write_file(without, bytes);
  EXPECT_FALSE(FileReaderGSM(test::device(without)).is_ok());
}

TEST(FileReaderADPCM, AcceptsOnlyOneOrTwoChannelsAndSevenCoefficients) {
  const std::string path = test::adpcm_wav("adpcm.wav", Tone{2, 16, 22050, 1.0, 0.5, 440});
  ASSERT_TRUE(FileReaderADPCM(test::device(path)).is_ok());
  const auto original = test::read_file(path);
  struct Patch {
    const char* what;
    std::size_t offset;
    std::uint8_t value;
  } patches[] = {{"three channels", 22, 3}, {"six coefficient pairs", 40, 6}, {"bits per sample 8", 34, 8}};
  for (const Patch& p : patches) {
    SCOPED_TRACE(p.what);
    auto bytes = original;
    bytes[p.offset] = p.value;
    const std::string patched = test::fixture_path("adpcm_patched.wav");
    test::write_file(patched, bytes);
    EXPECT_FALSE(FileReaderADPCM(test::device(patched)).is_ok());
  }
}

TEST(DecoderADPCM, SamplesPerBlockFollowTheBlockAlign) {
  // The expected counts match a 7-byte header per channel, two samples held in that header and two
  // 4-bit samples per remaining byte: (256 - 7) * 2 + 2 = 500 for mono, and (512 - 14) + 2 = 500
  // for stereo. Six bytes cannot hold a mono header, so the result is 0.
  EXPECT_EQ(DecoderADPCM::samples_per_block(256, 1), 500u);
  EXPECT_EQ(DecoderADPCM::samples_per_block(512, 2), 500u);
  EXPECT_EQ(DecoderADPCM::samples_per_block(6, 1), 0u);
}

TEST(DecoderADPCM, ABlockWithAnUnknownPredictorIsSilent) {
  std::vector<std::uint8_t> block(256, 0x77);
  // Index 7 is past the seven coefficient pairs the reader test requires. The 256-byte mono block
  // decodes to 500 silent samples, which is 1000 zero bytes, in one chunk.
  block[0] = 7;
  DecoderADPCM decoder;
  test::Collector sink;
  connect(&decoder, &sink);
  decoder.on_data(AudioChunk{SharedBuffer::copy_of(block.data(), 256), 1, 4, 8000, 256});
  ASSERT_EQ(sink.chunks.size(), 1u);
  EXPECT_EQ(sink.format.frames(), 0u);
  EXPECT_EQ(sink.bytes.size(), 1000u);
  EXPECT_EQ(test::peak_16(sink.bytes), 0.0);
}

}  // namespace
}  // namespace cadenzo
