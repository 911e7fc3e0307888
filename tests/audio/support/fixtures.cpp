/*
 * Builds the audio files the tests read. It synthesises PCM tones and wraps them in WAV bytes, and
 * runs external encoders on those WAVs with posix_spawnp. FFmpeg and ffprobe are run the same way
 * to decode, probe and measure files. Files sit in one fixture folder and are made only when
 * absent, so a file's name must change whenever its tone or options do. encoded_song goes through
 * encoded_with, make_with, pcm_wav and run_program. Collector gathers what a push chain delivers,
 * either appending bytes or overwriting them at a given file offset.
 */
#include "audio/support/fixtures.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "base/host_path.h"
#include "support/host_file.h"

// The process environment is handed unchanged to every spawned program.
extern char** environ;

namespace cadenzo::test {
namespace {

// Writes the low 16 bits, low byte first: 0x1234 becomes 34 12.
void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
// Writes the low half first, so 0x12345678 becomes 78 56 34 12.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
// Copies exactly four characters and no terminator.
void put_tag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Returns an existing file without rebuilding it, even when the tone differs. Otherwise it writes
// the source WAV, substitutes the placeholders and runs the tool. A spawn failure (-1) or any
// non-zero exit throws.
std::string make_with(const std::string& name, const Tone& tone, const std::vector<std::string>& command_tail,
                      const std::string& program) {
  const std::string path = fixture_path(name);
  if (std::filesystem::exists(path)) return path;
  const std::string source = pcm_wav(name + ".source.wav", tone);
  std::vector<std::string> argv{program};
  // Only an argument exactly equal to "IN" or "OUT" is replaced. Text that merely contains those
  // letters is passed through as it is.
  for (const std::string& part : command_tail) argv.push_back(part == "IN" ? source : part == "OUT" ? path : part);
  if (run_program(argv) != 0) throw std::runtime_error("fixture tool failed: " + program + " for " + name);
  return path;
}

}  // namespace

std::vector<std::uint8_t> synthesize(const Tone& tone) {
  // Bytes per sample, rounded up: 16 bits give 2, 24 give 3, 12 give 2.
  const int width = (tone.bits + 7) / 8;
  // For example, 3.0 s at 44100 Hz gives 132300 frames.
  const auto frames = static_cast<std::size_t>(std::llround(tone.seconds * tone.sample_rate));
  std::vector<std::uint8_t> out;
  out.reserve(frames * tone.channels * width);
  // The largest positive sample, 2^(bits-1)-1. At 16 bits this is 32767, so an amplitude of 0.5
  // peaks at llround(16383.5) = 16384.
  const double full = std::ldexp(1.0, tone.bits - 1) - 1;
  // A fixed seed makes the noise identical on every call, so two files made from one Tone hold the
  // same samples.
  std::uint32_t seed = 12345;
  double soft = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    double value = tone.amplitude * std::sin(2 * M_PI * tone.frequency * i / tone.sample_rate);
    if (tone.noise) {
      // An LCG step that wraps modulo 2^32 through unsigned overflow.
      seed = seed * 1664525u + 1013904223u;
      // The top 24 bits over 2^23, minus 1, land in [-1, 1). The one-pole filter (0.6 old, 0.4
      // new) softens the high frequencies. Doubling and clamping give back the level the smoothing
      // took away.
      soft = 0.6 * soft + 0.4 * (static_cast<double>(seed >> 8) / (1 << 23) - 1.0);
      value = tone.amplitude * std::clamp(2 * soft, -1.0, 1.0);
    }
    const auto sample = static_cast<std::int64_t>(std::llround(value * full));
    // Every channel gets the same sample.
    for (int c = 0; c < tone.channels; ++c) {
      if (width == 1) {
        // 8-bit WAV samples are unsigned, centred on 128: silence is 128 and -64 is 64.
        out.push_back(static_cast<std::uint8_t>(sample + 128));
      } else {
        // Two's complement, low byte first: -2 at 16 bits is FE FF.
        for (int b = 0; b < width; ++b) out.push_back(static_cast<std::uint8_t>((sample >> (8 * b)) & 0xFF));
      }
    }
  }
  return out;
}

// Tag, size, then `size` filler bytes of 'x'. The pad byte is added only for an odd size with pad
// set, so size 3 gives 12 bytes.
std::vector<std::uint8_t> riff_chunk(const char (&id)[5], std::uint32_t size, bool pad) {
  std::vector<std::uint8_t> chunk;
  put_tag(chunk, id);
  put32(chunk, size);
  chunk.resize(chunk.size() + size, 'x');
  if (pad && size % 2) chunk.push_back(0);
  return chunk;
}

// Writes RIFF, a fmt chunk, an optional extra chunk, then data. The layout's options yield
// deliberately odd files. Block align is channels times bytes per sample: stereo 16-bit gives 4
// and a byte rate of 176400 at 44100 Hz.
std::vector<std::uint8_t> wav_bytes(const Tone& tone, const std::vector<std::uint8_t>& samples,
                                    const WavLayout& layout) {
  const std::uint32_t align = tone.channels * ((tone.bits + 7) / 8);
  std::vector<std::uint8_t> out;
  put_tag(out, "RIFF");
  // A placeholder; the real size is written once the whole file exists.
  put32(out, 0);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  // The size counts fmt_extra, whose zero bytes are appended after the 16 common bytes.
  put32(out, 16 + layout.fmt_extra);
  put16(out, layout.format_tag);
  put16(out, tone.channels);
  put32(out, tone.sample_rate);
  put32(out, tone.sample_rate * align);
  put16(out, align);
  put16(out, tone.bits);
  out.resize(out.size() + layout.fmt_extra, 0);
  // Inserted verbatim, so the caller supplies any pad byte (see riff_chunk).
  out.insert(out.end(), layout.chunk_before_data.begin(), layout.chunk_before_data.end());
  put_tag(out, "data");
  // With zero_data_size the header claims 0 bytes, yet the samples still follow.
  put32(out, layout.zero_data_size ? 0 : static_cast<std::uint32_t>(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  // The RIFF size excludes the 8 bytes of "RIFF" and the size field itself.
  const std::uint32_t riff = static_cast<std::uint32_t>(out.size() - 8);
  std::memcpy(&out[4], &riff, 4);
  return out;
}

// Uses CADENZO_TEST_ROOT or /tmp, then /fixtures. The folder is created on every call, and
// create_directories throws if that fails.
std::string fixture_folder() {
  const char* root = std::getenv("CADENZO_TEST_ROOT");
  const std::string folder = std::string(root ? root : "/tmp") + "/fixtures";
  std::filesystem::create_directories(folder);
  return folder;
}

std::string fixture_path(const std::string& name) { return fixture_folder() + "/" + name; }

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // The temporary stream closes at the end of the statement, so the file is complete on return.
  // Write errors go unchecked.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> read_file(const std::string& path) {
  const std::string bytes = testing_support::read_host_file(path);
  return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

// Written only if absent; later calls with the same name reuse the file.
std::string pcm_wav(const std::string& name, const Tone& tone) {
  const std::string path = fixture_path(name);
  if (!std::filesystem::exists(path)) write_file(path, wav_bytes(tone, synthesize(tone)));
  return path;
}

// The first element is the program and the rest its arguments, so `command` must not be empty.
std::string encoded_with(const std::string& name, const Tone& tone, const std::vector<std::string>& command) {
  return make_with(name, tone, std::vector<std::string>(command.begin() + 1, command.end()), command.front());
}

// Built once, on first call. Every entry is 3 s of 16-bit noise at amplitude 0.5. The WAV entry's
// empty command makes encoded_song use the source WAV itself.
const std::vector<EncodedKind>& encoded_kinds() {
  const auto noise = [](int channels, int rate) { return Tone{channels, 16, rate, 3.0, 0.5, 440, true}; };
  static const std::vector<EncodedKind> kinds{
      {"MP3 CBR", noise(2, 44100), {"lame", "--quiet", "--cbr", "-b", "128", "IN", "OUT"}},
      {"MP3 VBR", noise(2, 44100), {"lame", "--quiet", "-V2", "IN", "OUT"}},
      {"MP3 MPEG-2.5", noise(1, 8000), {"lame", "--quiet", "-V2", "IN", "OUT"}},
      // LAME's Info tag sits where it would without the CRC, not after it.
      {"MP3 with CRC", noise(2, 44100), {"lame", "--quiet", "-p", "--cbr", "-b", "128", "IN", "OUT"}},
      {"Ogg Vorbis", noise(2, 44100), {"oggenc", "-Q", "-o", "OUT", "IN"}},
      {"Musepack", noise(2, 44100), {"mpcenc", "--silent", "--overwrite", "IN", "OUT"}},
      {"MS ADPCM", noise(2, 22050), {"sox", "-q", "IN", "-e", "ms-adpcm", "OUT"}},
      {"GSM", noise(1, 8000), {"sox", "-q", "IN", "-e", "gsm-full-rate", "OUT"}},
      {"WAV", noise(2, 44100), {}},
  };
  return kinds;
}

// The same noise, with a media type for each entry. Only the iTunSMPB entry sets ffmpeg_lead
// (1024); the rest keep 0.
const std::vector<EncodedKind>& wider_kinds() {
  const Tone noise{2, 16, 44100, 3.0, 0.5, 440, true};
  static const std::vector<EncodedKind> kinds{
      {"FLAC", noise, {"flac", "-s", "-f", "IN", "-o", "OUT"}, "FLAC"},
      {"FLAC 24-bit", Tone{2, 24, 44100, 3.0, 0.5, 440, true}, {"flac", "-s", "-f", "IN", "-o", "OUT"}, "FLAC"},
      {"Opus", noise, {"opusenc", "--quiet", "IN", "OUT"}, "Opus"},
      // Without noise substitution, whose noise is drawn afresh by every decoder, so
      // that two decoders agree to the sample.
      {"AAC in MP4",
       noise,
       {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "aac", "-aac_pns", "0", "-b:a", "128k", "OUT"},
       "AAC"},
      // No edit list: the priming is given by iTunes' gapless tag alone, which FFmpeg
      // reads only from iTunes' own kind of tag.
      {"AAC in MP4 with iTunSMPB",
       noise,
       {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "aac", "-aac_pns", "0", "-b:a", "128k", "-use_editlist", "0",
        "-movflags", "use_metadata_tags", "-metadata", "iTunSMPB= 00000000 00000400 000002EC 00000000000204CC", "OUT"},
       "AAC",
       1024},
      {"ALAC in MP4", noise, {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "alac", "OUT"}, "ALAC"},
  };
  return kinds;
}

EncodedSong encoded_song(const EncodedKind& kind, const std::string& tag) {
  std::string name = tag + "_";
  // Non-alphanumeric characters become '_': tag "seek" and "MP3 CBR" give "seek_MP3_CBR".
  for (char c : kind.what) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  const bool wav = kind.command.empty();
  EncodedSong song;
  song.wav = pcm_wav(name + ".source.wav", kind.tone);
  if (wav) {
    song.path = song.wav;
  } else {
    // Each tool knows its format by the name it writes.
    const std::string& tool = kind.command.front();
    // sox and any other tool fall through to ".wav".
    const char* extension = tool == "lame"      ? ".mp3"
                            : tool == "oggenc"  ? ".ogg"
                            : tool == "mpcenc"  ? ".mpc"
                            : tool == "flac"    ? ".flac"
                            : tool == "opusenc" ? ".opus"
                            : tool == "ffmpeg"  ? ".m4a"
                                                : ".wav";
    // make_with synthesises its own source ("seek_MP3_CBR.mp3.source.wav"), separate from
    // song.wav. Both come from the same deterministic tone, so the bytes match.
    song.path = encoded_with(name + extension, kind.tone, kind.command);
  }
  return song;
}

std::vector<std::int16_t> ffmpeg_decode_mono(const std::string& path, int sample_rate) {
  const std::string raw = path + ".s16";
  // Removes an earlier output first, so the bytes read are this run's. The .s16 file is left
  // beside the input.
  std::filesystem::remove(raw);
  if (run_program({"ffmpeg", "-v", "quiet", "-y", "-i", path, "-ac", "1", "-ar", std::to_string(sample_rate), "-f",
                   "s16le", raw}) != 0) {
    return {};
  }
  const auto bytes = read_file(raw);
  // An odd trailing byte is dropped.
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return samples;
}

std::vector<std::int16_t> mono_mix(const std::vector<std::uint8_t>& pcm, int channels) {
  std::vector<std::int16_t> samples;
  const std::size_t step = 2 * static_cast<std::size_t>(channels);
  // A partial last frame is ignored.
  for (std::size_t i = 0; i + step <= pcm.size(); i += step) {
    double sum = 0;
    for (int c = 0; c < channels; ++c) sum += static_cast<std::int16_t>(pcm[i + 2 * c] | (pcm[i + 2 * c + 1] << 8));
    // lround rounds halves away from zero: samples 1 and 2 give 2, and -1 and -2 give -2.
    samples.push_back(static_cast<std::int16_t>(std::lround(sum / channels)));
  }
  return samples;
}

// Scores each lag from -reach to reach by normalised cross-correlation. Samples of `whole` outside
// its range count as 0, and a lag with zero energy scores -1. Starting at -2 means the first lag
// is always taken, and the strict > keeps the smallest lag on ties, so all-silent input returns
// -reach. Cost is (2*reach+1)*piece.size().
int best_lag(const std::vector<std::int16_t>& whole, std::int64_t at, const std::vector<std::int16_t>& piece,
             int reach) {
  int best = 0;
  double best_score = -2;
  for (int lag = -reach; lag <= reach; ++lag) {
    double dot = 0, energy_piece = 0, energy_whole = 0;
    for (std::size_t i = 0; i < piece.size(); ++i) {
      const std::int64_t j = at + lag + static_cast<std::int64_t>(i);
      const double w = j >= 0 && j < static_cast<std::int64_t>(whole.size()) ? whole[static_cast<std::size_t>(j)] : 0.0;
      dot += w * piece[i];
      energy_piece += static_cast<double>(piece[i]) * piece[i];
      energy_whole += w * w;
    }
    const double score = energy_piece > 0 && energy_whole > 0 ? dot / std::sqrt(energy_piece * energy_whole) : -1;
    if (score > best_score) {
      best_score = score;
      best = lag;
    }
  }
  return best;
}

std::string mp3_file(const std::string& name, const Tone& tone, int kbps) {
  return make_with(name, tone,
                   {"--quiet", "--cbr", "--resample", std::to_string(tone.sample_rate / 1000.0), "-b",
                    std::to_string(kbps), "IN", "OUT"},
                   "lame");
}

std::string lame_mp3(const std::string& name, const Tone& tone, const std::vector<std::string>& options) {
  std::vector<std::string> tail{"--quiet"};
  tail.insert(tail.end(), options.begin(), options.end());
  tail.insert(tail.end(), {"IN", "OUT"});
  return make_with(name, tone, tail, "lame");
}

std::string ogg_file(const std::string& name, const Tone& tone) {
  return make_with(name, tone, {"-Q", "-o", "OUT", "IN"}, "oggenc");
}

std::string mpc_file(const std::string& name, const Tone& tone) {
  return make_with(name, tone, {"--silent", "--overwrite", "IN", "OUT"}, "mpcenc");
}

std::string gsm_wav(const std::string& name, const Tone& tone) {
  return make_with(name, tone, {"-q", "IN", "-r", "8000", "-c", "1", "-e", "gsm-full-rate", "OUT"}, "sox");
}

std::string adpcm_wav(const std::string& name, const Tone& tone) {
  return make_with(name, tone, {"-q", "IN", "-e", "ms-adpcm", "OUT"}, "sox");
}

// Runs the program without a shell, found through PATH. The pointers borrow argv's strings, so
// argv must outlive the call and must not be empty. The result is -1 if the spawn fails, waitpid
// fails or the child is killed by a signal; otherwise it is the exit code.
int run_program(const std::vector<std::string>& argv, bool quiet) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // When quiet, both output streams go to /dev/null.
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string program_output(const std::vector<std::string>& argv) {
  // Each call numbers its own capture file (output.1.txt, output.2.txt, ...).
  static int count = 0;
  const std::string captured = fixture_path("output." + std::to_string(++count) + ".txt");
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in order, so stderr is duplicated from the capture file opened just before
  // it.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  // Any failure, a non-zero exit included, returns empty and leaves the capture file in place.
  if (spawned != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  const auto bytes = read_file(captured);
  std::filesystem::remove(captured);
  return std::string(bytes.begin(), bytes.end());
}

namespace {

// The value after `key=` on ffprobe's flat lines, up to the line's end.
std::string probe_field(const std::string& text, const std::string& key) {
  // Prepending "\n" lets the first line match too. A match at `at` in the shifted text puts the
  // key at `at` in `text`, so the value starts at at + wanted.size() - 1.
  const std::string wanted = "\n" + key + "=";
  const std::size_t at = ("\n" + text).find(wanted);
  if (at == std::string::npos) return {};
  const std::size_t start = at + wanted.size() - 1;
  // On the last line find gives npos, and substr clamps the length to the end.
  std::string value = text.substr(start, text.find('\n', start) - start);
  // Strips the surrounding quotes: stream_0_codec_name="flac" gives flac.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

// The number after the last `label` in FFmpeg's report.
double last_figure(const std::string& text, const std::string& label) {
  const std::size_t at = text.rfind(label);
  if (at == std::string::npos) return std::nan("");
  // strtod skips leading spaces; it gives 0 when no number follows the label.
  return std::strtod(text.c_str() + at + label.size(), nullptr);
}

}  // namespace

// Flat output with '_' separators and no section headers. A missing field reads as an empty
// string, and so as 0.
Probe ffprobe(const std::string& path) {
  const std::string text =
      program_output({"ffprobe", "-v", "error", "-select_streams", "a:0", "-show_entries",
                      "stream=codec_name,sample_rate,channels,duration:format=format_name:format_tags=major_brand",
                      "-of", "flat=s=_:h=0", path});
  Probe probe;
  probe.codec = probe_field(text, "stream_0_codec_name");
  probe.sample_rate = std::atoi(probe_field(text, "stream_0_sample_rate").c_str());
  probe.channels = std::atoi(probe_field(text, "stream_0_channels").c_str());
  probe.seconds = std::atof(probe_field(text, "stream_0_duration").c_str());
  probe.container = probe_field(text, "format_format_name");
  probe.brand = probe_field(text, "format_tags_major_brand");
  return probe;
}

Loudness ffmpeg_loudness(const std::string& path) {
  const std::string text = program_output(
      {"ffmpeg", "-nostats", "-hide_banner", "-i", path, "-af", "ebur128=peak=true+sample", "-f", "null", "-"});
  // The summary comes last, the lines before it are running figures; its true peak
  // follows its sample peak.
  const std::size_t sample = text.rfind("Sample peak:");
  // The last " Peak:" in the report is the summary's true peak. The sample peak is the last "
  // Peak:" before the "True peak:" that follows "Sample peak:". Without that "True peak:", the
  // whole text is searched, and the true peak is returned.
  return {last_figure(text, " I:"), last_figure(text, " Peak:"),
          sample == std::string::npos ? std::nan("")
                                      : last_figure(text.substr(0, text.find("True peak:", sample)), " Peak:")};
}

WString device(const std::string& host_path) { return from_host_path(host_path); }

void Collector::on_data(const AudioChunk& chunk) {
  // Empty chunks change nothing.
  if (chunk.empty()) return;
  if (chunk.file_offset >= 0) {
    // Written over what came before, as a file writer does.
    const auto at = static_cast<std::size_t>(chunk.file_offset);
    // An overwrite that would run past the collected bytes is dropped. Offset chunks never reach
    // `chunks` or `format`.
    if (at + chunk.data.length() <= bytes.size())
      std::copy(chunk.data.data(), chunk.data.data() + chunk.data.length(), bytes.begin() + at);
    return;
  }
  // Keeps the latest appended chunk's description with empty data.
  format = chunk.with_data({});
  chunks.push_back(chunk);
  bytes.insert(bytes.end(), chunk.data.data(), chunk.data.data() + chunk.data.length());
}

double peak_16(const std::vector<std::uint8_t>& pcm) {
  int peak = 0;
  // An odd trailing byte is ignored.
  for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
    peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(pcm[i] | (pcm[i + 1] << 8)))));
  }
  // -32768 gives 1.0, and 32767 gives about 0.99997.
  return peak / 32768.0;
}

}  // namespace cadenzo::test
