#pragma once
// Audio fixtures made during the test run: our own synthesiser writes PCM WAV files,
// the peers (sox, lame, oggenc, mpcenc) turn them into the other formats.
#include <cstdint>
#include <string>
#include <vector>

#include "audio/core/audio_stage.h"
#include "base/wide_string.h"

namespace cadenzo::test {

struct Tone {
  int channels = 1;
  int bits = 16;
  int sample_rate = 44100;
  double seconds = 1.0;
  double amplitude = 0.5;  // of full scale
  double frequency = 440.0;
  // Instead of the sine: noise of that peak, softened above a few kHz, the same in
  // every channel: a signal whose every sample can be told from its neighbours.
  bool noise = false;
};

// Interleaved little-endian samples of a sine (8-bit unsigned, wider signed).
std::vector<std::uint8_t> synthesize(const Tone& tone);

struct WavLayout {
  std::uint16_t format_tag = 1;
  std::uint32_t fmt_extra = 0;                  // bytes of zeros after the 16 common ones
  std::vector<std::uint8_t> chunk_before_data;  // a whole chunk (id, size, body[, pad])
  bool zero_data_size = false;
};

std::vector<std::uint8_t> wav_bytes(const Tone& tone, const std::vector<std::uint8_t>& samples,
                                    const WavLayout& layout = {});
// A chunk with `size` bytes of body, with or without the RIFF pad byte.
std::vector<std::uint8_t> riff_chunk(const char (&id)[5], std::uint32_t size, bool pad);

// A private folder for this test process's files.
std::string fixture_folder();
std::string fixture_path(const std::string& name);
void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> read_file(const std::string& path);

// The tone as a file of each kind; the name says which. Made once per process.
std::string pcm_wav(const std::string& name, const Tone& tone);
std::string mp3_file(const std::string& name, const Tone& tone, int kbps = 128);
// The tone through lame with these options (for example {"-V2"}).
std::string lame_mp3(const std::string& name, const Tone& tone, const std::vector<std::string>& options);
std::string ogg_file(const std::string& name, const Tone& tone);
std::string mpc_file(const std::string& name, const Tone& tone);
std::string gsm_wav(const std::string& name, const Tone& tone);
std::string adpcm_wav(const std::string& name, const Tone& tone);

// Encoded by any program: `command` with IN and OUT standing for the tone's WAV and
// the file made; made once per process.
std::string encoded_with(const std::string& name, const Tone& tone, const std::vector<std::string>& command);

// A song made from a WAV by a peer, for tests that hold a reader to the WAV's time line.
struct EncodedKind {
  std::string what;
  Tone tone;                         // of the WAV: noise
  std::vector<std::string> command;  // IN and OUT as for encoded_with; empty: the WAV itself
  std::string type = {};             // the media type it opens as
  int ffmpeg_lead = 0;               // samples before the song in FFmpeg's own decode of it
};
// MP3 (constant and variable rate, MPEG-2.5, with CRC), Ogg Vorbis, Musepack, MS ADPCM, GSM and
// PCM WAV, three seconds each.
const std::vector<EncodedKind>& encoded_kinds();
// FLAC (16 and 24 bits), Opus, AAC in MP4 (with an edit list, and with iTunes' gapless
// tag alone) and ALAC in MP4, three seconds each.
const std::vector<EncodedKind>& wider_kinds();
struct EncodedSong {
  std::string wav;   // what it was made from
  std::string path;  // the song
};
// Made once per process; `tag` keeps the files of different tests apart.
EncodedSong encoded_song(const EncodedKind& kind, const std::string& tag);

// The file decoded by FFmpeg, mixed to mono, at `sample_rate`: signed 16-bit samples.
std::vector<std::int16_t> ffmpeg_decode_mono(const std::string& path, int sample_rate);
// 16-bit PCM mixed to one channel, as FFmpeg mixes (the mean, rounded).
std::vector<std::int16_t> mono_mix(const std::vector<std::uint8_t>& pcm, int channels);
// The lag (in samples, within +-`reach`) at which `piece` best matches `whole` from
// `at`: 0 when piece[i] is whole[at + i].
int best_lag(const std::vector<std::int16_t>& whole, std::int64_t at, const std::vector<std::int16_t>& piece,
             int reach);

// Runs a program with arguments (no shell); its exit code, or -1.
int run_program(const std::vector<std::string>& argv, bool quiet = true);
// What a program writes to standard output and standard error, together; empty if it fails.
std::string program_output(const std::vector<std::string>& argv);

// What ffprobe says of a file's first audio stream and its container.
struct Probe {
  std::string codec, container, brand;
  int sample_rate = 0, channels = 0;
  double seconds = 0;
};
Probe ffprobe(const std::string& path);

// FFmpeg's own EBU R 128 measure of a file: integrated loudness (LUFS), true peak
// (dBTP) and sample peak (dBFS), of its float decode, which does not clip.
struct Loudness {
  double integrated = 0, true_peak = 0, sample_peak = 0;
};
Loudness ffmpeg_loudness(const std::string& path);

// The device path of a host path.
WString device(const std::string& host_path);

// Collects what a push chain delivers; encoded bytes with a file offset are written
// over the bytes collected before.
class Collector : public AudioSink {
 public:
  void on_data(const AudioChunk& chunk) override;
  std::vector<std::uint8_t> bytes;
  std::vector<AudioChunk> chunks;
  AudioChunk format;
};

// Largest |sample| of 16-bit PCM as a fraction of 32768.
double peak_16(const std::vector<std::uint8_t>& pcm);

}  // namespace cadenzo::test
