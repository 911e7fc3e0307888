// The reader of every other kind, through FFmpeg's module: each format made here by
// FFmpeg from a generated signal, read and compared with that signal (where it starts,
// how long it lasts, how loud it is, where a seek lands), and what it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "audio/readers/file_reader_ffmpeg.h"
#include "audio/readers/media_file.h"
#include "audio/stages/sample_window.h"
#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

using test::Tone;

// `count` frames from `sample` on, mixed to one channel, cut as a conversion cuts.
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

double rms(const std::vector<std::int16_t>& samples, std::size_t from, std::size_t count) {
  double sum = 0;
  for (std::size_t i = from; i < from + count && i < samples.size(); ++i)
    sum += static_cast<double>(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(count));
}

double difference_ratio(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b, std::size_t b_from) {
  double difference = 0, energy = 0;
  for (std::size_t i = 0; i < a.size() && b_from + i < b.size(); ++i) {
    difference += std::pow(a[i] - b[b_from + i], 2);
    energy += std::pow(b[b_from + i], 2);
  }
  return energy > 0 ? difference / energy : 1.0;
}

std::vector<std::string> ffmpeg_command(const std::vector<std::string>& options) {
  std::vector<std::string> command{"ffmpeg", "-v", "quiet", "-y", "-i", "IN"};
  command.insert(command.end(), options.begin(), options.end());
  command.push_back("OUT");
  return command;
}

struct Format {
  const char* what;
  const char* extension;
  std::vector<std::string> options;  // FFmpeg's, between its input and its output
  int sample_rate = 44100;
  // Where FFmpeg cannot see the encoder's priming: how many samples of it the song
  // begins with (negative: how many of the signal's first it lacks), and how many more
  // beyond those it lasts than the signal.
  int priming = 0;
  int extra = 0;
};

const std::vector<Format>& formats() {
  static const std::vector<Format> table{
      {"WebM Opus", "webm", {"-c:a", "libopus", "-b:a", "96k"}, 48000},
      // Timestamps in milliseconds; frames of two sizes.
      {"Matroska Vorbis", "mkv", {"-c:a", "libvorbis"}},
      {"MP4 video AAC",
       "mp4",
       {"-f", "lavfi", "-i", "color=s=32x32:r=5:d=3", "-c:v", "mpeg4", "-c:a", "aac", "-aac_pns", "0"}},
      {"MOV video AAC",
       "mov",
       {"-f", "lavfi", "-i", "color=s=32x32:r=5:d=3", "-c:v", "mpeg4", "-c:a", "aac", "-aac_pns", "0"}},
      // The decoder gives nothing for its first frame, which ASF does not mark.
      {"WMA", "wma", {"-c:a", "wmav2", "-b:a", "128k"}, 44100, -2048, -1254},
      {"AIFF", "aiff", {"-c:a", "pcm_s16be"}},
      {"AIFF-C", "aifc", {"-c:a", "pcm_f32be", "-f", "aiff"}},
      {"CAF", "caf", {"-c:a", "alac"}},
      {"WavPack", "wv", {"-c:a", "wavpack"}},
      {"TTA", "tta", {"-c:a", "tta"}},
      // Raw streams name no priming: the encoder's shows.
      {"AC-3", "ac3", {"-c:a", "ac3"}, 48000, 256, 128},
      {"E-AC-3", "eac3", {"-c:a", "eac3"}, 48000, 256, 128},
      {"MP2", "mp2", {"-c:a", "mp2"}, 44100, 481, -301},
      {"ADTS AAC", "aac", {"-c:a", "aac", "-aac_pns", "0"}, 44100, 1024, 820},
      {"3GP AAC", "3gp", {"-c:a", "aac", "-aac_pns", "0", "-ar", "16000"}, 16000},
      {"WAV float", "wav", {"-c:a", "pcm_f32le"}},
      {"WAV 24-bit", "wav", {"-c:a", "pcm_s24le"}},
      {"WAV mu-law", "wav", {"-c:a", "pcm_mulaw", "-ar", "8000"}, 8000},
      {"WAV A-law", "wav", {"-c:a", "pcm_alaw", "-ar", "8000"}, 8000},
  };
  return table;
}

std::string file_name(const Format& format, const char* tag) {
  std::string name = tag;
  for (const char* c = format.what; *c; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name + "." + format.extension;
}

// Each format: the song is the signal, from its first sample to its last, at its level,
// and a seek lands on the sample.
TEST(FfmpegReader, EveryFormatIsTheSignalItWasMadeFrom) {
  for (const Format& format : formats()) {
    SCOPED_TRACE(format.what);
    const Tone tone{2, 16, format.sample_rate, 3.0, 0.5, 440, true};
    const std::string path = test::encoded_with(file_name(format, "table_"), tone, ffmpeg_command(format.options));
    auto file = open_media_file(test::device(path));
    ASSERT_TRUE(file);
    MediaReader& reader = file->reader();
    const int rate = reader.sample_rate();
    EXPECT_EQ(rate, format.sample_rate);
    const std::int64_t frames = std::llround(tone.seconds * rate);
    const std::int64_t length_error = reader.sample_count() - frames;
    const auto signal = test::mono_mix(test::synthesize(tone), tone.channels);
    const auto ours = decode_from(*file, 0, reader.sample_count());
    ASSERT_EQ(static_cast<std::int64_t>(ours.size()), reader.sample_count()) << "every sample to the last";
    // Where the song's sound lies in the signal: at the start and in the middle.
    const std::size_t piece = static_cast<std::size_t>(rate / 20);
    const int start_lag =
        test::best_lag(signal, 0, std::vector<std::int16_t>(ours.begin(), ours.begin() + piece), rate / 10);
    const std::int64_t middle = frames / 2;
    const int middle_lag = test::best_lag(
        signal, middle, std::vector<std::int16_t>(ours.begin() + middle, ours.begin() + middle + piece), rate / 10);
    const double level = 20 * std::log10(rms(ours, middle, piece) / rms(signal, middle, piece));
    std::printf("[ measured ] %-16s start %+6d samples (%+.3f ms), length %+6lld samples (%+.3f ms), level %+.2f dB\n",
                format.what, -middle_lag, -1000.0 * middle_lag / rate, static_cast<long long>(length_error),
                1000.0 * static_cast<double>(length_error) / rate, level);
    EXPECT_NEAR(-middle_lag, format.priming, rate / 1000) << "starts within 1 ms of the signal";
    EXPECT_EQ(start_lag, middle_lag) << "no gap nor overlap inside";
    EXPECT_NEAR(length_error, format.priming + format.extra, rate / 500) << "lasts within 2 ms of the signal";
    EXPECT_NEAR(level, 0.0, 1.0);
    // A seek lands where decoding from the start has the sample.
    const std::int64_t sample = std::llround(1.2345 * rate);
    const auto from_seek = decode_from(*file, sample, 2048);
    ASSERT_EQ(from_seek.size(), 2048u);
    EXPECT_LT(difference_ratio(from_seek, ours, static_cast<std::size_t>(sample)), 0.01) << "the seek";
  }
}

// A video's default audio stream is the song, whichever comes first.
TEST(FfmpegReader, AVideoWithTwoSoundsIsReadByItsDefaultOne) {
  const Tone tone{2, 16, 44100, 3.0, 0.5, 440, true};
  const std::string path = test::encoded_with("two_sounds.mkv", tone,
                                              {"ffmpeg",
                                               "-v",
                                               "quiet",
                                               "-y",
                                               "-f",
                                               "lavfi",
                                               "-i",
                                               "color=s=32x32:r=5:d=3",
                                               "-f",
                                               "lavfi",
                                               "-i",
                                               "sine=f=1000:d=3:r=44100",
                                               "-i",
                                               "IN",
                                               "-map",
                                               "0:v",
                                               "-map",
                                               "1:a",
                                               "-map",
                                               "2:a",
                                               "-c:v",
                                               "mpeg4",
                                               "-c:a",
                                               "flac",
                                               "-disposition:a:0",
                                               "0",
                                               "-disposition:a:1",
                                               "default",
                                               "OUT"});
  auto file = open_media_file(test::device(path));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->reader().channels(), 2);
  const auto signal = test::mono_mix(test::synthesize(tone), tone.channels);
  const auto ours = decode_from(*file, 0, 4096);
  EXPECT_LT(difference_ratio(ours, signal, 0), 0.001);
}

// What FFmpeg knows but holds no sound is refused as such; what nobody knows, as no
// audio file; neither is taken for a song.
TEST(FfmpegReader, WhatHoldsNoSoundIsRefusedWithTheReason) {
  const Tone tone{1, 16, 8000, 1.0};
  const auto video = [&](const char* name) {
    return test::encoded_with(
        name, tone,
        {"ffmpeg", "-v", "quiet", "-y", "-f", "lavfi", "-i", "color=s=32x32:r=5:d=2", "-c:v", "mpeg4", "OUT"});
  };
  const std::string text = test::fixture_path("notes.mp3");
  test::write_file(text, std::vector<std::uint8_t>(4000, 'a'));
  struct Case {
    std::string path;
    OpenFailure failure;
  } cases[] = {
      {video("silent.mkv"), OpenFailure::no_sound},
      {video("silent.mp4"), OpenFailure::no_sound},
      {text, OpenFailure::not_audio},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    OpenFailure failure = OpenFailure::none;
    EXPECT_EQ(open_media_file(test::device(c.path), &failure), nullptr);
    EXPECT_EQ(failure, c.failure);
  }
}

// An AMR recording, which FFmpeg here cannot encode: 12.2 kbit/s frames of arbitrary
// bits, each 20 ms of sound at 8 kHz.
TEST(FfmpegReader, AnAmrRecordingOpensWithItsFramesLength) {
  std::vector<std::uint8_t> bytes{'#', '!', 'A', 'M', 'R', '\n'};
  for (int frame = 0; frame < 250; ++frame) {
    bytes.push_back(0x3c);
    for (int i = 0; i < 31; ++i) bytes.push_back(static_cast<std::uint8_t>(frame * 7 + i * 13));
  }
  const std::string path = test::fixture_path("voice.amr");
  test::write_file(path, bytes);
  auto file = open_media_file(test::device(path));
  ASSERT_TRUE(file);
  EXPECT_EQ(file->reader().sample_rate(), 8000);
  EXPECT_EQ(file->reader().channels(), 1);
  EXPECT_EQ(file->reader().sample_count(), 250 * 160);
  EXPECT_EQ(decode_from(*file, 0, 250 * 160).size(), 250u * 160u);
}

// Opened again by its kind, the same song.
TEST(FfmpegReader, AFileOpenedAgainReadsTheSameSamples) {
  const Format& webm = formats().front();
  const Tone tone{2, 16, webm.sample_rate, 3.0, 0.5, 440, true};
  const std::string path = test::encoded_with(file_name(webm, "again_"), tone, ffmpeg_command(webm.options));
  auto file = open_media_file(test::device(path));
  ASSERT_TRUE(file);
  ASSERT_NE(dynamic_cast<FileReaderFFmpeg*>(&file->reader()), nullptr);
  auto again = open_media_file_again(*file);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->type_name(), file->type_name());
  EXPECT_EQ(again->reader().sample_count(), file->reader().sample_count());
  EXPECT_EQ(decode_from(*again, 48000, 4096), decode_from(*file, 48000, 4096));
}

}  // namespace
}  // namespace cadenzo
