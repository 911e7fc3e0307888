#include "audio/support/fixtures.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "base/host_path.h"

extern char** environ;

namespace cadenzo::test {
namespace {

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}
void put_tag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::string make_with(const std::string& name, const Tone& tone, const std::vector<std::string>& command_tail,
                      const std::string& program) {
  const std::string path = fixture_path(name);
  if (std::filesystem::exists(path)) return path;
  const std::string source = pcm_wav(name + ".source.wav", tone);
  std::vector<std::string> argv{program};
  for (const std::string& part : command_tail) argv.push_back(part == "IN" ? source : part == "OUT" ? path : part);
  if (run_program(argv) != 0) throw std::runtime_error("fixture tool failed: " + program + " for " + name);
  return path;
}

}  // namespace

std::vector<std::uint8_t> synthesize(const Tone& tone) {
  const int width = (tone.bits + 7) / 8;
  const auto frames = static_cast<std::size_t>(std::llround(tone.seconds * tone.sample_rate));
  std::vector<std::uint8_t> out;
  out.reserve(frames * tone.channels * width);
  const double full = std::ldexp(1.0, tone.bits - 1) - 1;
  for (std::size_t i = 0; i < frames; ++i) {
    const double value = tone.amplitude * std::sin(2 * M_PI * tone.frequency * i / tone.sample_rate);
    const auto sample = static_cast<std::int64_t>(std::llround(value * full));
    for (int c = 0; c < tone.channels; ++c) {
      if (width == 1) {
        out.push_back(static_cast<std::uint8_t>(sample + 128));
      } else {
        for (int b = 0; b < width; ++b) out.push_back(static_cast<std::uint8_t>((sample >> (8 * b)) & 0xFF));
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> riff_chunk(const char (&id)[5], std::uint32_t size, bool pad) {
  std::vector<std::uint8_t> chunk;
  put_tag(chunk, id);
  put32(chunk, size);
  chunk.resize(chunk.size() + size, 'x');
  if (pad && size % 2) chunk.push_back(0);
  return chunk;
}

std::vector<std::uint8_t> wav_bytes(const Tone& tone, const std::vector<std::uint8_t>& samples,
                                    const WavLayout& layout) {
  const std::uint32_t align = tone.channels * ((tone.bits + 7) / 8);
  std::vector<std::uint8_t> out;
  put_tag(out, "RIFF");
  put32(out, 0);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put32(out, 16 + layout.fmt_extra);
  put16(out, layout.format_tag);
  put16(out, tone.channels);
  put32(out, tone.sample_rate);
  put32(out, tone.sample_rate * align);
  put16(out, align);
  put16(out, tone.bits);
  out.resize(out.size() + layout.fmt_extra, 0);
  out.insert(out.end(), layout.chunk_before_data.begin(), layout.chunk_before_data.end());
  put_tag(out, "data");
  put32(out, layout.zero_data_size ? 0 : static_cast<std::uint32_t>(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  const std::uint32_t riff = static_cast<std::uint32_t>(out.size() - 8);
  std::memcpy(&out[4], &riff, 4);
  return out;
}

std::string fixture_folder() {
  const char* root = std::getenv("CADENZO_TEST_ROOT");
  const std::string folder = std::string(root ? root : "/tmp") + "/fixtures";
  std::filesystem::create_directories(folder);
  return folder;
}

std::string fixture_path(const std::string& name) { return fixture_folder() + "/" + name; }

void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string pcm_wav(const std::string& name, const Tone& tone) {
  const std::string path = fixture_path(name);
  if (!std::filesystem::exists(path)) write_file(path, wav_bytes(tone, synthesize(tone)));
  return path;
}

std::string mp3_file(const std::string& name, const Tone& tone, int kbps) {
  return make_with(name, tone, {"--quiet", "--cbr", "--resample", std::to_string(tone.sample_rate / 1000.0), "-b", std::to_string(kbps),
                              "IN", "OUT"}, "lame");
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

int run_program(const std::vector<std::string>& argv, bool quiet) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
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

WString device(const std::string& host_path) { return from_host_path(host_path); }

void Collector::on_data(const AudioChunk& chunk) {
  if (chunk.empty()) return;
  format = chunk.with_data({});
  chunks.push_back(chunk);
  bytes.insert(bytes.end(), chunk.data.data(), chunk.data.data() + chunk.data.length());
}

double peak_16(const std::vector<std::uint8_t>& pcm) {
  int peak = 0;
  for (std::size_t i = 0; i + 1 < pcm.size(); i += 2) {
    peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(pcm[i] | (pcm[i + 1] << 8)))));
  }
  return peak / 32768.0;
}

}  // namespace cadenzo::test
