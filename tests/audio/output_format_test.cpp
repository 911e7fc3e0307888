// The ring tone writers, each read back by FFmpeg's own tools.
#include "audio/encoder/output_format.h"

#include <gtest/gtest.h>

#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

using test::Tone;

// The tone through the format's encoder, in one chunk or several, as a file.
std::string encode(OutputFormat format, const Tone& tone, int bitrate, const std::string& name) {
  const std::vector<std::uint8_t> pcm = test::synthesize(tone);
  const std::unique_ptr<EncoderStage> encoder = make_encoder(format, bitrate);
  test::Collector file;
  connect(encoder.get(), &file);
  // Uneven chunks, as a decoder delivers them.
  const std::size_t frame_bytes = static_cast<std::size_t>(tone.channels) * tone.bits / 8;
  const std::size_t step = 1531 * frame_bytes;
  for (std::size_t at = 0; at < pcm.size(); at += step) {
    const std::size_t size = std::min(step, pcm.size() - at);
    encoder->on_data(AudioChunk{SharedBuffer::copy_of(pcm.data() + at, static_cast<std::uint32_t>(size)), tone.channels,
                                tone.bits, tone.sample_rate, 0});
  }
  encoder->flush();
  connect(encoder.get(), nullptr);
  const std::string path = test::fixture_path(name);
  test::write_file(path, file.bytes);
  return path;
}

TEST(OutputFormats, EachWriterMakesAFileFFmpegReadsAsThatFormatAndLength) {
  struct Case {
    const char* what;
    OutputFormat format;
    Tone tone;
    int bitrate;
    const char* codec;
    const char* container;
    int rate;
    double tolerance;  // of the length, in seconds
  } cases[] = {
      // An MP3's length from its Info frame includes the encoder's delay and padding.
      {"MP3, mono", OutputFormat::mp3, Tone{1, 16, 44100, 2.5}, 64000, "mp3", "mp3", 44100, 0.06},
      {"M4R, mono", OutputFormat::m4r, Tone{1, 16, 44100, 2.5}, 64000, "aac", "mov,mp4,m4a,3gp,3g2,mj2", 44100, 0.001},
      // An iPhone's ring tones are at 44100 Hz, whatever the song's rate.
      {"M4R, stereo at 22050 Hz", OutputFormat::m4r, Tone{2, 16, 22050, 2.5}, 32000, "aac", "mov,mp4,m4a,3gp,3g2,mj2",
       44100, 0.001},
      {"M4R from 8-bit samples", OutputFormat::m4r, Tone{1, 8, 11025, 2.5}, 32000, "aac", "mov,mp4,m4a,3gp,3g2,mj2",
       44100, 0.001},
      {"M4R at a rate AAC lacks", OutputFormat::m4r, Tone{1, 16, 37800, 2.5}, 64000, "aac", "mov,mp4,m4a,3gp,3g2,mj2",
       44100, 0.001},
      {"M4R at 8000 Hz", OutputFormat::m4r, Tone{1, 16, 8000, 2.5}, 32000, "aac", "mov,mp4,m4a,3gp,3g2,mj2", 44100,
       0.001},
      {"M4R at 48000 Hz", OutputFormat::m4r, Tone{1, 16, 48000, 2.5}, 64000, "aac", "mov,mp4,m4a,3gp,3g2,mj2", 44100,
       0.001},
      // Nothing left over for the encoder's last, partial frame.
      {"M4R of a whole number of AAC frames", OutputFormat::m4r, Tone{1, 16, 44100, 100 * 1024 / 44100.0}, 64000, "aac",
       "mov,mp4,m4a,3gp,3g2,mj2", 44100, 0.001},
      {"Ogg Vorbis, mono", OutputFormat::ogg, Tone{1, 16, 44100, 2.5}, 64000, "vorbis", "ogg", 44100, 0.0001},
      {"Ogg Vorbis, stereo at 8000 Hz and 32 kbit/s", OutputFormat::ogg, Tone{2, 16, 8000, 2.5}, 32000, "vorbis", "ogg",
       8000, 0.0002},
      {"Ogg Vorbis from 8-bit samples", OutputFormat::ogg, Tone{1, 8, 22050, 2.5}, 32000, "vorbis", "ogg", 22050,
       0.0001},
  };
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = encode(c.format, c.tone, c.bitrate, "writer" + std::to_string(++index) + ".out");
    const test::Probe probe = test::ffprobe(path);
    EXPECT_EQ(probe.codec, c.codec);
    EXPECT_EQ(probe.container, c.container);
    EXPECT_EQ(probe.sample_rate, c.rate);
    EXPECT_EQ(probe.channels, c.tone.channels);
    EXPECT_NEAR(probe.seconds, c.tone.seconds, c.tolerance);
    // The phone's import wants the brand of iTunes' own files.
    if (c.format == OutputFormat::m4r) {
      EXPECT_EQ(probe.brand, "M4A ");
    }
    // Sound at the tone's level, also where it starts and stops dead: no burst of noise
    // in the first or last frames.
    const auto decoded = test::ffmpeg_decode_mono(path, c.rate);
    ASSERT_FALSE(decoded.empty());
    int peak = 0;
    for (const std::int16_t sample : decoded) peak = std::max(peak, std::abs(static_cast<int>(sample)));
    EXPECT_NEAR(peak / 32768.0, c.tone.amplitude, 0.1);
  }
}

TEST(OutputFormats, ALengthJustPastTheIPhonesLimitNeverReadsAsTheLimit) {
  struct Case {
    std::int64_t frames;
    int rate, per_second;
    std::int64_t expected;
  } cases[] = {
      {40 * 44100 + 1, 44100, 1000, 40001},                                  // one sample past 40 s
      {40 * 44100 + 1, 44100, 10, 401},     {40001 * 8, 8000, 1000, 40001},  // cut at 40.001 s
      {40 * 44100, 44100, 1000, 40000},     {0, 44100, 1000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(length_rounded_up(c.frames, c.rate, c.per_second), c.expected) << c.frames << " at " << c.rate;
  }
}

TEST(OutputFormats, ExtensionsAndNamesGoBothWays) {
  for (const OutputFormat format : {OutputFormat::mp3, OutputFormat::m4r, OutputFormat::ogg}) {
    EXPECT_EQ(format_named(extension_of(format)), format);
  }
  EXPECT_EQ(format_named(u"M4R"), OutputFormat::m4r);
  EXPECT_EQ(format_named(u"wav"), std::nullopt);
  EXPECT_EQ(format_named(u""), std::nullopt);
}

TEST(OutputFormats, AWriterGivenNothingOrNothingItTakesWritesNoSound) {
  for (const OutputFormat format : {OutputFormat::m4r, OutputFormat::ogg}) {
    SCOPED_TRACE(static_cast<int>(format));
    const std::unique_ptr<EncoderStage> encoder = make_encoder(format, 64000);
    test::Collector file;
    connect(encoder.get(), &file);
    encoder->on_data(AudioChunk{SharedBuffer::allocate(9000), 3, 16, 44100, 0});
    encoder->on_data(AudioChunk{SharedBuffer::allocate(9000), 1, 24, 44100, 0});
    encoder->on_data(AudioChunk{SharedBuffer::allocate(9000), 1, 16, 500, 0});
    encoder->flush();
    encoder->flush();
    connect(encoder.get(), nullptr);
    EXPECT_TRUE(file.bytes.empty());
  }
}

}  // namespace
}  // namespace cadenzo
