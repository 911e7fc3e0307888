// cadenzo-cli info, cut and play, run as a user would run them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

#include "audio/ffmpeg/ffmpeg_module.h"
#include "audio/readers/media_file.h"
#include "audio/support/fixtures.h"
#include "audio/support/hostile_files.h"
#include "support/host_file.h"

extern char** environ;

namespace cadenzo {
namespace {

namespace fs = std::filesystem;
using test::Tone;
using testing_support::read_host_file;

struct Result {
  int exit_code = -1;
  std::string out, err;
  double seconds = 0;
};

// The files a running process has open, as the kernel names them.
std::vector<std::string> open_files(pid_t pid) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
    const auto target = fs::read_symlink(entry.path(), error);
    if (!error) names.push_back(target.string());
  }
  return names;
}

// When to interrupt a run: the moment `ready` first holds for the process.
struct Interrupt {
  std::function<bool(pid_t)> ready;
  int signal = SIGINT;
};

// The source is open: the cut has begun and is far from done.
Interrupt once_reading(const std::string& source, int signal) {
  return {[source](pid_t pid) {
            const auto names = open_files(pid);
            return std::find(names.begin(), names.end(), fs::weakly_canonical(source).string()) != names.end();
          },
          signal};
}

// The MP3 is being written: a file without a name (or a hidden temporary one) is open
// in the target's folder.
Interrupt once_writing(const std::string& target, int signal) {
  const std::string folder = fs::weakly_canonical(fs::path(target).parent_path()).string() + "/";
  return {[folder](pid_t pid) {
            for (const auto& name : open_files(pid)) {
              if (name.rfind(folder, 0) != 0) continue;
              if (name.find(" (deleted)") != std::string::npos || name.find(".part") != std::string::npos) return true;
            }
            return false;
          },
          signal};
}

// This process's environment with `extra` added; a preloaded library comes before the
// sanitizers' runtime, which they must be told is fine.
std::vector<std::string> environment_with(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  std::string asan_options;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    if (entry.starts_with("ASAN_OPTIONS=")) {
      asan_options = entry.substr(std::strlen("ASAN_OPTIONS="));
    } else {
      env.emplace_back(entry);
    }
  }
  for (const std::string& entry : extra) {
    env.push_back(entry);
    if (entry.starts_with("LD_PRELOAD=")) {
      asan_options += std::string(asan_options.empty() ? "" : ":") + "verify_asan_link_order=0:detect_leaks=0";
    }
  }
  if (!asan_options.empty()) env.push_back("ASAN_OPTIONS=" + asan_options);
  return env;
}

// Runs cadenzo-cli in `folder`; with `interrupt`, sends its signal once it is ready;
// `file_size_limit` > 0 runs it under that limit (ulimit -f) in bytes; `extra_env` is
// added to its environment.
Result cli(const std::vector<std::string>& args, const std::string& folder = test::fixture_folder(),
           const std::optional<Interrupt>& interrupt = std::nullopt, rlim_t file_size_limit = 0,
           const std::string& program = std::string(CADENZO_APP_DIR) + "/cadenzo-cli",
           const std::vector<std::string>& extra_env = {}) {
  std::vector<std::string> env = environment_with(extra_env);
  std::vector<char*> raw_env;
  for (auto& e : env) raw_env.push_back(e.data());
  raw_env.push_back(nullptr);
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  const std::string out = test::fixture_path("cli.out"), err = test::fixture_path("cli.err");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  Result result;
  rlimit unlimited{};
  getrlimit(RLIMIT_FSIZE, &unlimited);
  if (file_size_limit > 0) {
    // The child inherits the limit; this process has it only for the moment of the spawn.
    rlimit limited = unlimited;
    limited.rlim_cur = file_size_limit;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  const int spawned = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), raw_env.data());
  if (file_size_limit > 0) setrlimit(RLIMIT_FSIZE, &unlimited);
  if (spawned != 0) return result;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  bool ended = false;
  if (interrupt) {
    while (!(ended = waitpid(pid, &status, WNOHANG) == pid) && !interrupt->ready(pid)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!ended) kill(pid, interrupt->signal);
  }
  if (!ended) waitpid(pid, &status, 0);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = read_host_file(out);
  result.err = read_host_file(err);
  return result;
}

struct Decoded {
  double seconds = 0, peak = 0;
  int channels = 0, bitrate_kbps = 0;
};

Decoded decode(const std::string& path) {
  Decoded d;
  auto file = open_media_file(test::device(path));
  if (!file) return d;
  // The audio frames' rate (an Info frame in front may have another).
  d.bitrate_kbps = file->reader().bitrate() / 1000;
  test::Collector sink;
  for (AudioChunk c = file->output().pull(16384); !c.empty(); c = file->output().pull(16384)) sink.on_data(c);
  d.channels = sink.format.channels;
  if (sink.format.frame_bytes()) {
    d.seconds = static_cast<double>(sink.bytes.size() / sink.format.frame_bytes()) / sink.format.sample_rate;
  }
  d.peak = test::peak_16(sink.bytes);
  return d;
}

const Tone stereo{2, 16, 44100, 4.0, 0.5, 440};

TEST(CliInfo, DescribesEachFileAndFlagsTheUnreadable) {
  const std::string wav = test::pcm_wav("a.wav", stereo);
  const std::string junk = test::fixture_path("junk.txt");
  test::write_file(junk, std::vector<std::uint8_t>(3000, 'z'));
  const std::string mp3 = test::mp3_file("b.mp3", stereo);
  const Result text = cli({"info", wav, junk, mp3});
  EXPECT_EQ(text.exit_code, 2);
  EXPECT_NE(text.out.find("type:        PCM"), std::string::npos);
  EXPECT_NE(text.out.find("type:        mp3"), std::string::npos);
  EXPECT_NE(text.out.find("duration:    4.000 s"), std::string::npos);
  EXPECT_NE(text.err.find("junk.txt"), std::string::npos);

  const Result json = cli({"info", "--json", wav});
  EXPECT_EQ(json.exit_code, 0);
  EXPECT_NE(json.out.find("\"type\":\"PCM\""), std::string::npos);
  EXPECT_NE(json.out.find("\"channels\":2"), std::string::npos);
  EXPECT_NE(json.out.find("\"sample_rate\":44100"), std::string::npos);
  EXPECT_NE(json.out.find("\"duration\":4.000"), std::string::npos);
}

// A name may hold anything but "/" and NUL: what reaches a terminal is escaped, what
// reaches a JSON parser is valid UTF-8 with the exact bytes beside it.
TEST(CliNames, ControlCharactersAndBytesThatAreNotUtf8AreEscaped) {
  const std::string hostile = "tone\x1b]0;owned\x07\x1b[2J\n.wav";
  const std::string wav = test::fixture_path(hostile);
  test::write_file(wav, test::read_file(test::pcm_wav("plain.wav", Tone{1, 16, 8000, 1.0, 0.5, 440})));
  const std::string shown = "tone\\x1B]0;owned\\x07\\x1B[2J\\x0A.wav";
  const std::string existing = test::fixture_path("taken\x1b[31m.mp3");
  test::write_file(existing, {1, 2, 3});
  const struct {
    const char* what;
    std::vector<std::string> args;
    bool on_stdout;
    std::string expected;
  } cases[] = {
      {"info's plain output", {"info", wav}, true, shown},
      {"an input that cannot be read", {"cut", test::fixture_path("gone\x1b[5m.wav")}, false, "gone\\x1B[5m.wav"},
      {"an input that is not audio", {"info", existing}, false, "taken\\x1B[31m.mp3"},
      {"a target that exists", {"cut", wav, "-o", existing}, false, "taken\\x1B[31m.mp3"},
      {"a target in a folder that does not exist", {"cut", wav, "-o", "/no\x9b/x.mp3"}, false, "/no\\x9B/x.mp3"},
      {"an option's value", {"cut", wav, "--format", "\x1b[2J"}, false, "'\\x1B[2J'"},
      {"C1 controls and overrides in UTF-8",
       {"cut", wav, "--level",
        "\xc2\x9b"
        "2J\xe2\x80\xae"},
       false,
       "\\u009B2J\\u202E"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = cli(c.args);
    const std::string& printed = c.on_stdout ? r.out : r.err;
    EXPECT_NE(printed.find(c.expected), std::string::npos) << printed;
    for (const std::string* stream : {&r.out, &r.err}) {
      EXPECT_EQ(stream->find('\x1b'), std::string::npos) << *stream;
      EXPECT_EQ(stream->find('\x07'), std::string::npos) << *stream;
      EXPECT_EQ(stream->find("\xc2\x9b"), std::string::npos) << *stream;
    }
  }
}

TEST(CliInfo, JsonNamesThatAreNotUtf8AreReplacedAndGivenByteForByte) {
  const std::string name = "caf\xE9 \"quoted\"\t.wav";
  const std::string wav = test::fixture_path(name);
  test::write_file(wav, test::read_file(test::pcm_wav("json.wav", Tone{1, 16, 8000, 1.0, 0.5, 440})));
  const Result r = cli({"info", "--json", wav});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("caf\\ufffd \\\"quoted\\\"\\t.wav\""), std::string::npos) << r.out;
  std::string hex;
  for (const unsigned char c : wav) {
    const char* digits = "0123456789abcdef";
    hex += digits[c >> 4];
    hex += digits[c & 15];
  }
  EXPECT_NE(r.out.find("\"file_hex\":\"" + hex + "\""), std::string::npos) << r.out;
  // Strict parsers want UTF-8 throughout and no raw control character inside a string.
  const std::string line = r.out.substr(0, r.out.size() - 1);
  EXPECT_EQ(std::count_if(line.begin(), line.end(), [](unsigned char c) { return c < 0x20; }), 0) << line;
  for (std::size_t i = 0; i < line.size();) {
    const auto c = static_cast<unsigned char>(line[i]);
    const std::size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    ASSERT_NE(length, 0u) << "a byte that starts no UTF-8 character at " << i;
    for (std::size_t k = 1; k < length; ++k) {
      ASSERT_LT(i + k, line.size());
      ASSERT_EQ(static_cast<unsigned char>(line[i + k]) & 0xC0, 0x80) << "at " << i;
    }
    i += length;
  }

  const Result plain_utf8 = cli({"info", "--json", test::pcm_wav("fine.wav", Tone{1, 16, 8000, 1.0, 0.5, 440})});
  EXPECT_EQ(plain_utf8.out.find("file_hex"), std::string::npos) << "only where the name needed it";
}

TEST(CliCut, WritesAMonoFragmentOfTheAskedLengthAtThreeQuartersPeak) {
  const std::string wav = test::pcm_wav("song.wav", stereo);
  const Result r = cli({"cut", wav, "--from", "0:01.25", "--to", "2.75", "-o", "ring.mp3"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << "a progress bar only on a terminal: " << r.err;
  const Decoded out = decode(test::fixture_path("ring.mp3"));
  EXPECT_EQ(out.channels, 1);
  // The encoder's delay comes on top; the fragment itself is whole to within one frame.
  const double frame = 1152.0 / 44100;
  EXPECT_GE(out.seconds, 1.5 - frame);
  EXPECT_LE(out.seconds, 1.5 + 3 * frame);
  EXPECT_NEAR(out.peak, 0.75, 0.04);
}

// On the song's true time line (the WAV it was encoded from), an FFmpeg decode of the
// ring tone starts at the border asked for, within 1 ms, and lasts as long as asked,
// within 2 ms.
TEST(CliCut, StartsAtTheSampleAskedForAndLastsAsLongAsAsked) {
  const double from = 0.7371, to = 2.2519;
  std::vector<test::EncodedKind> kinds = test::encoded_kinds();
  kinds.insert(kinds.end(), test::wider_kinds().begin(), test::wider_kinds().end());
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.what);
    const test::EncodedSong song = test::encoded_song(kind, "cut");
    const std::string target = test::fixture_path("exact.mp3");
    const Result r =
        cli({"cut", song.path, "--from", std::to_string(from), "--to", std::to_string(to), "-o", target, "--force"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const int rate = kind.tone.sample_rate;
    const auto ring = test::ffmpeg_decode_mono(target, rate);
    EXPECT_NEAR(static_cast<double>(ring.size()) / rate, to - from, 0.002);
    ASSERT_GT(ring.size(), 4096u);
    const auto wav = test::ffmpeg_decode_mono(song.wav, rate);
    const std::vector<std::int16_t> start(ring.begin(), ring.begin() + 4096);
    const int lag = test::best_lag(wav, std::llround(from * rate), start, rate / 100);
    EXPECT_LE(std::abs(lag), rate / 1000) << "off by " << lag << " samples";
  }
}

TEST(CliCut, ChoosesTheBitrateByTheRuleUnlessToldOtherwise) {
  struct Case {
    const char* what;
    std::string source;
    int expected_kbps;
  } cases[] = {
      {"stereo MP3 at 128 kbit/s", test::mp3_file("s128.mp3", stereo, 128), 64},
      {"mono MP3 at 64 kbit/s", test::mp3_file("m64.mp3", Tone{1, 16, 44100, 4.0, 0.5, 440}, 64), 32},
      {"22050 Hz WAV", test::pcm_wav("w22.wav", Tone{2, 16, 22050, 4.0, 0.5, 440}), 32},
      {"44100 Hz 16-bit WAV", test::pcm_wav("w44.wav", stereo), 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = cli({"cut", c.source, "--from", "1", "--to", "2", "-o", "rule.mp3", "--force"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(decode(test::fixture_path("rule.mp3")).bitrate_kbps, c.expected_kbps);
  }
  const Result forced = cli({"cut", cases[3].source, "--to", "1", "--bitrate", "32", "-o", "forced.mp3"});
  ASSERT_EQ(forced.exit_code, 0) << forced.err;
  EXPECT_EQ(decode(test::fixture_path("forced.mp3")).bitrate_kbps, 32);
}

TEST(CliCut, ProposesAUniqueNameInTheCurrentFolder) {
  const std::string wav = test::pcm_wav("Bell.wav", Tone{1, 16, 22050, 1.0, 0.5, 440});
  EXPECT_EQ(cli({"cut", wav}).exit_code, 0);
  EXPECT_EQ(cli({"cut", wav}).exit_code, 0);
  EXPECT_TRUE(fs::exists(test::fixture_path("Bell_001.mp3")));
  EXPECT_TRUE(fs::exists(test::fixture_path("Bell_002.mp3")));
}

TEST(CliCut, RefusesToOverwriteTheSourceOrAnExistingFileWithoutForce) {
  const std::string wav = test::pcm_wav("src.wav", Tone{1, 16, 22050, 1.0, 0.5, 440});
  const auto original = test::read_file(wav);
  fs::create_symlink(wav, test::fixture_path("alias.mp3"));
  for (const std::string& target : {wav, std::string("./src.wav"), test::fixture_path("alias.mp3")}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(cli({"cut", wav, "-o", target, "--force"}).exit_code, 5);
  }
  EXPECT_EQ(test::read_file(wav), original);
  // Another letter case counts as the song too, as in the program.
  EXPECT_EQ(cli({"cut", wav, "-o", "SRC.wav"}).exit_code, 5);
  EXPECT_EQ(test::read_file(wav), original);

  const std::string existing = test::fixture_path("exists.mp3");
  test::write_file(existing, {1, 2, 3});
  const Result refused = cli({"cut", wav, "-o", existing});
  EXPECT_EQ(refused.exit_code, 5);
  EXPECT_NE(refused.err.find("--force"), std::string::npos);
  EXPECT_EQ(test::read_file(existing), (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(cli({"cut", wav, "-o", existing, "--force"}).exit_code, 0);
  EXPECT_GT(test::read_file(existing).size(), 3u);
}

TEST(CliCut, DistinctExitCodesForUnreadableInputBadRangeAndUnwritableTarget) {
  const std::string wav = test::pcm_wav("codes.wav", Tone{1, 16, 22050, 2.0, 0.5, 440});
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {"missing input", {"cut", "nothing.wav"}, 2},
      {"not audio", {"cut", "/etc/hostname"}, 2},
      {"bad time", {"cut", wav, "--from", "1:75"}, 2},
      {"a time with an exponent", {"cut", wav, "--from", "1e0"}, 2},
      {"a second after a colon without its two digits", {"cut", wav, "--to", "0:1"}, 2},
      {"start beyond the end", {"cut", wav, "--from", "3"}, 4},
      {"a decimal comma, the start beyond the end", {"cut", wav, "--from", "2,5"}, 4},
      {"end before start", {"cut", wav, "--from", "1.5", "--to", "1"}, 2},
      {"folder that does not exist", {"cut", wav, "-o", "/no/such/folder/x.mp3"}, 3},
      {"a folder as target", {"cut", wav, "-o", test::fixture_folder()}, 3},
      {"unknown format", {"cut", wav, "--format", "wav"}, 2},
      {"unknown level", {"cut", wav, "--level", "loud"}, 2},
      {"loudness that is not a number", {"cut", wav, "--lufs", "quiet"}, 2},
      {"loudness above full scale", {"cut", wav, "--lufs", "3"}, 2},
      {"a negative fade", {"cut", wav, "--fade-in", "-1"}, 2},
      {"a fade without its length", {"cut", wav, "--fade-out"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Result r = cli(c.args);
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_FALSE(r.err.empty());
  }
}

TEST(CliCut, CtrlCLeavesNoFileAndAnOldTargetUntouched) {
  const std::string wav = test::pcm_wav("long.wav", Tone{1, 16, 44100, 120.0, 0.5, 440});
  const std::string target = test::fixture_path("cancel.mp3");
  test::write_file(target, {4, 5, 6});
  const Result r = cli({"cut", wav, "-o", target, "--force"}, test::fixture_folder(), once_writing(target, SIGINT));
  EXPECT_EQ(r.exit_code, 130) << r.err;
  EXPECT_EQ(test::read_file(target), (std::vector<std::uint8_t>{4, 5, 6}));
  for (const auto& entry : fs::directory_iterator(test::fixture_folder())) {
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
  }
}

void expect_no_temporary_files() {
  for (const auto& entry : fs::directory_iterator(test::fixture_folder())) {
    EXPECT_EQ(entry.path().string().find(".part"), std::string::npos) << entry.path();
  }
}

// A copy of `source` with little-endian `value` written at `offset`.
std::string patched(const std::string& source, const std::string& name, std::size_t offset, std::uint32_t value) {
  auto bytes = test::read_file(source);
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  const std::string path = test::fixture_path(name);
  test::write_file(path, bytes);
  return path;
}

TEST(CliCut, HostileInputsAreRefusedWithTheirOwnCodesAndLeaveNothing) {
  const Tone tone{1, 16, 8000, 2.0, 0.5, 440};
  constexpr std::size_t rate_field = 24, byte_rate_field = 28;
  // MPEG-1 Layer III frames at 128 kbit/s whose bodies are noise: every header is good.
  std::vector<std::uint8_t> noise;
  std::uint32_t seed = 1;
  for (int frame = 0; frame < 200; ++frame) {
    noise.insert(noise.end(), {0xFF, 0xFB, 0x90, 0x64});
    for (int i = 0; i < 413; ++i) noise.push_back(static_cast<std::uint8_t>((seed = seed * 1103515245 + 12345) >> 16));
  }
  test::write_file(test::fixture_path("noise.mp3"), noise);
  const std::string fifo = test::fixture_path("pipe.wav");
  ::mkfifo(fifo.c_str(), 0600);
  // Holes in a sparse file read as zeros: no disk space is taken.
  const std::string zeros = test::fixture_path("zeros.mp3");
  { std::ofstream(zeros, std::ios::binary); }
  fs::resize_file(zeros, 3'900'000'000);
  struct Case {
    const char* what;
    std::string input;
    int code;
  } cases[] = {
      {"MS ADPCM at 100 Hz", patched(test::adpcm_wav("adpcm8k.wav", tone), "adpcm100.wav", rate_field, 100), 4},
      {"PCM at 8 Hz", patched(test::pcm_wav("pcm8k.wav", tone), "pcm8.wav", rate_field, 8), 4},
      {"PCM at 0 Hz", patched(test::pcm_wav("pcm8k.wav", tone), "pcm0.wav", rate_field, 0), 2},
      {"PCM above 384 kHz", patched(test::pcm_wav("pcm8k.wav", tone), "pcm500k.wav", rate_field, 500000), 2},
      {"MP3 frames of noise", test::fixture_path("noise.mp3"), 4},
      {"a FIFO", fifo, 2},
      {"3.9 GB of zeros named .mp3", zeros, 2},
      {"PCM with a byte rate of 0xFFFFFFFF",
       patched(test::pcm_wav("pcm8k.wav", tone), "byterate.wav", byte_rate_field, 0xFFFFFFFF), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = test::fixture_path("hostile.mp3");
    fs::remove(target);
    const Result r = cli({"cut", c.input, "-o", target});
    EXPECT_EQ(r.exit_code, c.code) << r.err;
    EXPECT_LT(r.seconds, 20.0);
    EXPECT_EQ(fs::exists(target), c.code == 0);
    expect_no_temporary_files();
  }
  EXPECT_GT(decode(test::fixture_path("hostile.mp3")).seconds, 1.95) << "the odd byte rate still gives all of it";
}

// What crashed or aborted the program once: a Vorbis setup header that libvorbis
// cannot build (SIGFPE), lengths no file can hold (std::bad_alloc); and files damaged
// in plainer ways. Each is refused as damaged, with exit 2, by cut and info alike.
TEST(CliCut, DamagedAndCraftedSongsAreRefusedAsDamaged) {
  const Tone tone{1, 16, 22050, 1.0, 0.5, 440};
  // Long enough for pages of sound after the first: a stream of one page claims nothing.
  const Tone longer{1, 16, 22050, 5.0, 0.5, 440};
  const std::string ogg = test::ogg_file("crafted.ogg", tone);
  const std::string long_ogg = test::ogg_file("crafted_long.ogg", longer);
  const std::string opus = test::encoded_with("crafted.opus", longer, {"opusenc", "--quiet", "IN", "OUT"});
  const std::string flac = test::encoded_with("crafted.flac", tone, {"flac", "-s", "-f", "IN", "-o", "OUT"});
  const std::string m4a =
      test::encoded_with("crafted.m4a", tone, {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "aac", "OUT"});
  std::vector<std::pair<std::string, std::string>> cases{
      {"a FLAC claiming 2^36-1 samples at 1 Hz",
       test::flac_claiming(flac, "claims.flac", 1, (std::uint64_t{1} << 36) - 1)},
      {"a FLAC at 0 Hz", test::flac_claiming(flac, "rate0.flac", 0, 22050)},
      {"an Ogg Vorbis claiming 2^62 samples", test::ogg_claiming(long_ogg, "claims.ogg", std::int64_t{1} << 62)},
      {"an Opus claiming 2^62 samples", test::ogg_claiming(opus, "claims.opus", std::int64_t{1} << 62)},
      {"a truncated M4A", test::truncated(m4a, "half.m4a", 0.5)},
      {"an M4A with an empty stsz", test::mp4_without_sample_sizes(m4a, "nostsz.m4a")},
  };
  // Setup headers libvorbis cannot build: the first five of the mutants the reader refuses.
  const std::vector<std::uint8_t> source = test::read_file(ogg);
  for (std::uint32_t seed = 1; seed < 300 && cases.size() < 11; ++seed) {
    const std::string path = test::fixture_path("mutant" + std::to_string(seed) + ".ogg");
    test::write_file(path, test::vorbis_setup_mutant(source, seed));
    OpenFailure failure = OpenFailure::none;
    if (!open_media_file(test::device(path), &failure) && failure == OpenFailure::damaged) {
      cases.emplace_back("Vorbis setup mutant " + std::to_string(seed), path);
    }
  }
  ASSERT_EQ(cases.size(), 11u);
  for (const auto& [what, input] : cases) {
    SCOPED_TRACE(what);
    const std::string target = test::fixture_path("crafted.mp3");
    fs::remove(target);
    const Result cut = cli({"cut", input, "-o", target});
    EXPECT_EQ(cut.exit_code, 2) << cut.err;
    EXPECT_NE(cut.err.find("is damaged"), std::string::npos) << cut.err;
    EXPECT_FALSE(fs::exists(target));
    const Result info = cli({"info", input});
    EXPECT_EQ(info.exit_code, 2) << info.err;
    EXPECT_NE(info.err.find("is damaged"), std::string::npos) << info.err;
    EXPECT_TRUE(info.out.empty()) << info.out;
  }
}

TEST(CliInfo, AnEmptyFileIsRefused) {
  const std::string empty = test::fixture_path("empty.mp3");
  test::write_file(empty, {});
  const Result info = cli({"info", empty});
  EXPECT_EQ(info.exit_code, 2);
  EXPECT_TRUE(info.out.empty()) << info.out;
  EXPECT_NE(info.err.find("is empty"), std::string::npos) << info.err;
  EXPECT_EQ(cli({"cut", empty, "-o", test::fixture_path("empty_cut.mp3")}).exit_code, 2);
}

TEST(CliCut, AFileSizeLimitAHangupOrAKillLeavesNothingBehind) {
  const std::string wav = test::pcm_wav("long.wav", Tone{1, 16, 44100, 120.0, 0.5, 440});
  const std::string target = test::fixture_path("limited.mp3");
  Result r = cli({"cut", wav, "-o", target}, test::fixture_folder(), std::nullopt, 20000);
  EXPECT_EQ(r.exit_code, 3) << r.err;
  EXPECT_FALSE(fs::exists(target));
  expect_no_temporary_files();
  r = cli({"cut", wav, "-o", target}, test::fixture_folder(), once_writing(target, SIGHUP));
  EXPECT_EQ(r.exit_code, 130) << r.err;
  EXPECT_FALSE(fs::exists(target));
  expect_no_temporary_files();
  // Killed outright in either pass: the MP3 being written has no name yet.
  for (const Interrupt& kill : {once_reading(wav, SIGKILL), once_writing(target, SIGKILL)}) {
    r = cli({"cut", wav, "-o", target}, test::fixture_folder(), kill);
    EXPECT_EQ(r.exit_code, -1) << r.err;
    EXPECT_FALSE(fs::exists(target));
    expect_no_temporary_files();
  }
}

TEST(CliCut, NamesThatAreNotUtf8AreReadAndWritten) {
  const std::string source = test::fixture_path("caf\xE9.wav");  // Latin-1
  test::write_file(source, test::read_file(test::pcm_wav("pcm8k.wav", Tone{1, 16, 8000, 2.0, 0.5, 440})));
  const std::string target = test::fixture_path("r\xE9veil.mp3");
  const Result r = cli({"cut", source, "-o", target});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, target + "\n");
  EXPECT_TRUE(fs::exists(target));
}

// What cadenzo-cli, run in the fixture folder, writes to its standard output when that
// is a terminal.
std::string cli_stdout_on_terminal(const std::vector<std::string>& args) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no terminal";
  const std::string terminal = ptsname(master);
  // Held open here too, so the terminal stays readable after the child ends.
  const int slave = open(terminal.c_str(), O_RDWR | O_NOCTTY);
  std::vector<std::string> argv{std::string(CADENZO_APP_DIR) + "/cadenzo-cli"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> raw;
  for (auto& a : argv) raw.push_back(a.data());
  raw.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, slave, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, test::fixture_folder().c_str());
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  std::string out;
  if (spawned == 0) {
    waitpid(pid, nullptr, 0);
    fcntl(master, F_SETFL, O_NONBLOCK);
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(n));
  }
  close(slave);
  close(master);
  return out;
}

// The name of the file written goes byte for byte to a pipe (above), escaped to a terminal.
TEST(CliCut, OnATerminalTheWrittenNameIsEscaped) {
  const std::string wav = test::pcm_wav("tty.wav", Tone{1, 16, 8000, 1.0, 0.5, 440});
  const std::string out = cli_stdout_on_terminal({"cut", wav, "-o", "r\xE9veil\x1b[8m.mp3"});
  EXPECT_NE(out.find("r\\xE9veil\\x1B[8m.mp3"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(test::fixture_path("r\xE9veil\x1b[8m.mp3")));
}

TEST(CliCut, TheFormatComesFromItsOptionOrElseFromTheTargetsExtension) {
  const std::string wav = test::pcm_wav("Chime.wav", Tone{2, 16, 44100, 2.0, 0.5, 440});
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string written;
    std::string codec, brand;
  } cases[] = {
      {"M4R by extension", {"-o", "ring.m4r"}, "ring.m4r", "aac", "M4A "},
      {"Ogg by extension, any letter case", {"-o", "ring.OGG"}, "ring.OGG", "vorbis", ""},
      {"the option and the extension agree", {"--format", "ogg", "-o", "both.ogg"}, "both.ogg", "vorbis", ""},
      {"a name without extension takes MP3's", {"-o", "noext"}, "noext.mp3", "mp3", ""},
      {"a name without extension takes the format's", {"--format", "m4r", "-o", "bare"}, "bare.m4r", "aac", "M4A "},
      {"the proposed name takes the format's extension", {"--format", "m4r"}, "Chime_001.m4r", "aac", "M4A "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{"cut", wav, "--from", "0.5", "--to", "1.5"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = cli(args);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, c.written + "\n");
    const test::Probe probe = test::ffprobe(test::fixture_path(c.written));
    EXPECT_EQ(probe.codec, c.codec);
    EXPECT_EQ(probe.brand, c.brand);
    EXPECT_EQ(probe.channels, 1);
  }
}

// A name whose extension is no ring-tone format, or another than --format, would
// give a file that lies about what it holds: refused with the reason, nothing written.
TEST(CliCut, ANameThatDoesNotEndInTheFormatsExtensionIsRefused) {
  const std::string wav = test::pcm_wav("named.wav", Tone{1, 16, 22050, 2.0, 0.5, 440});
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string target, reason;
  } cases[] = {
      {"an M4A", {"-o", "ring.m4a"}, "ring.m4a", "does not end in .mp3"},
      {"a WAV", {"-o", "h.wav"}, "h.wav", "does not end in .mp3"},
      {"an unknown extension", {"-o", "ring.tone"}, "ring.tone", "does not end in .mp3"},
      {"M4R asked for, MP3 named", {"--format", "m4r", "-o", "ring2.mp3"}, "ring2.mp3", "does not end in .m4r"},
      {"MP3 asked for, Ogg named", {"--format", "mp3", "-o", "odd.ogg"}, "odd.ogg", "does not end in .mp3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args{"cut", wav, "--to", "1"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = cli(args);
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(test::fixture_path(c.target)));
  }
}

// --from before --to, a --to past the end cut at the end with a note, and a fragment
// no longer than the program's shortest refused in the program's words.
TEST(CliCut, TheRangeIsCheckedAsTheProgramChecksIt) {
  const std::string wav = test::pcm_wav("ranged.wav", Tone{1, 16, 22050, 2.0, 0.5, 440});
  struct Case {
    const char* what;
    std::vector<std::string> range;
    int code;
    std::string said;  // on standard error
    double seconds;    // of the ring tone written, when one is
  } cases[] = {
      {"--to before --from", {"--from", "50", "--to", "40"}, 2, "--from must come before --to", 0},
      {"--to at --from", {"--from", "1", "--to", "1"}, 2, "--from must come before --to", 0},
      {"--to past the end", {"--from", "1", "--to", "5"}, 0, "the song ends at 2.000 s", 1.0},
      {"half a second", {"--from", "1", "--to", "1.5"}, 4, "a ringtone must be longer than half a second", 0},
      {"cut by the end to less than half a second",
       {"--from", "1.8", "--to", "9"},
       4,
       "a ringtone must be longer than half a second",
       0},
      {"just longer than half a second", {"--from", "1", "--to", "1.51"}, 0, "", 0.51},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string target = test::fixture_path("ranged.mp3");
    fs::remove(target);
    std::vector<std::string> args{"cut", wav, "-o", target};
    args.insert(args.end(), c.range.begin(), c.range.end());
    const Result r = cli(args);
    EXPECT_EQ(r.exit_code, c.code) << r.err;
    if (c.said.empty()) {
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
    EXPECT_EQ(fs::exists(target), c.code == 0);
    if (c.code == 0) {
      // The length on the song's time line, the encoder's delay and padding left out.
      auto written = open_media_file(test::device(target));
      ASSERT_TRUE(written);
      EXPECT_NEAR(static_cast<double>(written->reader().sample_count()) / written->reader().sample_rate(), c.seconds,
                  0.03);
    }
  }
}

// A write that fails is told with its cause, whatever the disk looks like afterwards:
// the errors are made by a preloaded library while the disk has room all along.
TEST(CliCut, AFailedWriteIsToldWithItsCause) {
  const std::string wav = test::pcm_wav("failing.wav", Tone{1, 16, 22050, 2.0, 0.5, 440});
  const fs::path folder = fs::path(test::fixture_folder()) / "failing";
  fs::create_directories(folder);
  const std::string target = (folder / "ring.mp3").string();
  struct Case {
    int error_number;
    std::string said;
  } cases[] = {
      {ENOSPC, "the disk is full"},
      {EDQUOT, "your disk quota is used up"},
      {EFBIG, "the file would pass the file-size limit"},
      {EACCES, "the folder or the file may not be written to"},
      {EROFS, "the disk is read-only"},
      {EIO, "the encoder or the system failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    const Result r = cli({"cut", wav, "-o", target}, test::fixture_folder(), std::nullopt, 0,
                         std::string(CADENZO_APP_DIR) + "/cadenzo-cli",
                         {std::string("LD_PRELOAD=") + WRITE_FAILURE_SHIM,
                          "CADENZO_WRITE_FAIL_IN=" + fs::weakly_canonical(folder).string() + "/",
                          "CADENZO_WRITE_ERRNO=" + std::to_string(c.error_number)});
    EXPECT_EQ(r.exit_code, 3);
    EXPECT_NE(r.err.find("could not write '" + target + "': " + c.said + " (" + std::strerror(c.error_number) + ")"),
              std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(target));
  }
  // A real file-size limit, as ulimit -f sets it, comes to the same text as the made one.
  const Result limited = cli({"cut", wav, "-o", target}, test::fixture_folder(), std::nullopt, 4000);
  EXPECT_EQ(limited.exit_code, 3);
  EXPECT_NE(limited.err.find("the file would pass the file-size limit"), std::string::npos) << limited.err;
}

// Against the WAV the song is, the ring tone starts at the border asked for within 1 ms
// and lasts as long as asked within 2 ms, in every format.
TEST(CliCut, EveryFormatStartsAtTheSampleAskedForAndLastsAsLongAsAsked) {
  const double from = 0.7371, to = 2.2519;
  const Tone noise{2, 16, 44100, 3.0, 0.5, 440, true};
  const std::string wav = test::pcm_wav("noise.wav", noise);
  const auto song = test::ffmpeg_decode_mono(wav, noise.sample_rate);
  for (const std::string format : {"m4r", "ogg"}) {
    SCOPED_TRACE(format);
    const std::string target = test::fixture_path("exact." + format);
    const Result r = cli({"cut", wav, "--from", std::to_string(from), "--to", std::to_string(to), "-o", target});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // FFmpeg's decode of an MP4 runs on past the end its edit list gives; its probe does not.
    EXPECT_NEAR(test::ffprobe(target).seconds, to - from, 0.002);
    const auto ring = test::ffmpeg_decode_mono(target, noise.sample_rate);
    ASSERT_GT(ring.size(), 4096u);
    const std::vector<std::int16_t> start(ring.begin(), ring.begin() + 4096);
    const int lag = test::best_lag(song, std::llround(from * noise.sample_rate), start, noise.sample_rate / 100);
    EXPECT_LE(std::abs(lag), noise.sample_rate / 1000) << "off by " << lag << " samples";
  }
}

TEST(CliCut, EvenLoudnessMeetsTheTargetUnlessTheTruePeakWouldPassMinusOneDecibel) {
  struct Case {
    const char* what;
    double amplitude;
    std::vector<std::string> options;
    double loudness;  // LUFS; NAN where the true peak limit sets the level
  } cases[] = {
      {"a quiet song is lifted to -14 LUFS", 0.05, {"--level", "loudness"}, -14},
      {"a loud one is lowered to another target", 0.9, {"--lufs", "-20"}, -20},
      {"a target a sine cannot reach under -1 dBTP", 0.3, {"--lufs", "-2"}, NAN},
  };
  for (const std::string format : {"ogg", "m4r"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(format + ": " + c.what);
      const std::string wav =
          test::pcm_wav("level" + std::to_string(c.amplitude) + ".wav", Tone{1, 16, 44100, 6.0, c.amplitude, 997});
      const std::string target = test::fixture_path("level." + format);
      std::vector<std::string> args{"cut", wav, "-o", target, "--force"};
      args.insert(args.end(), c.options.begin(), c.options.end());
      const Result r = cli(args);
      ASSERT_EQ(r.exit_code, 0) << r.err;
      const test::Loudness measured = test::ffmpeg_loudness(target);
      if (std::isnan(c.loudness)) {
        EXPECT_NEAR(measured.true_peak, -1.0, 0.4);
        EXPECT_LT(measured.integrated, -2.5);
      } else {
        EXPECT_NEAR(measured.integrated, c.loudness, 0.5);
        EXPECT_LE(measured.true_peak, -0.6);
      }
    }
  }
  // Silence stays silence, without a fault.
  const std::string silent = test::pcm_wav("silent.wav", Tone{1, 16, 8000, 2.0, 0.0, 440});
  const Result r = cli({"cut", silent, "--level", "loudness", "-o", "silent.ogg"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(test::ffmpeg_loudness(test::fixture_path("silent.ogg")).true_peak, -INFINITY);
}

// A master clipped at full scale: an encoder turns its flat tops into overshoot. As
// the phone decodes the ring tone (FFmpeg's float decode, which does not clip), it
// keeps to its level's ceiling in every format at both bitrates, and is made no
// quieter than that needs: at "peak" the master, louder than three quarters, decodes
// below full scale; at even loudness, with a target only the true peak keeps it from,
// the true peak is at most -1 dBTP (within the 0.1 dB by which meters differ). At
// 32 kbit/s the overshoot grows faster than the gain: the search may stop up to 2 dB
// under the ceiling.
TEST(CliCut, TheDecodedRingToneKeepsToItsLevelsCeilingInEveryFormat) {
  // Without dither (-D), so the master is the same clipped signal at every run.
  const std::string master = test::encoded_with("clipped_master.wav", Tone{2, 16, 44100, 4.0, 0.5, 440, true},
                                                {"sox", "-D", "-q", "IN", "OUT", "gain", "12"});
  struct Level {
    const char* what;
    std::vector<std::string> options;
  } levels[] = {
      {"peak", {"--level", "peak"}},
      {"loudness", {"--lufs", "0"}},
  };
  for (const std::string format : {"mp3", "m4r", "ogg"}) {
    for (const std::string bitrate : {"32", "64"}) {
      for (const Level& level : levels) {
        SCOPED_TRACE(format + " at " + bitrate + " kbit/s, " + level.what);
        const std::string target = test::fixture_path("ceiling." + format);
        std::vector<std::string> args{"cut", master, "--bitrate", bitrate, "-o", target, "--force"};
        args.insert(args.end(), level.options.begin(), level.options.end());
        const Result r = cli(args);
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const test::Loudness decoded = test::ffmpeg_loudness(target);
        if (std::string(level.what) == "peak") {
          EXPECT_LE(decoded.sample_peak, 0.0);
          EXPECT_GT(decoded.sample_peak, -3.5);
        } else {
          EXPECT_LE(decoded.true_peak, -0.9);
          EXPECT_GT(decoded.true_peak, -3.5);
        }
      }
    }
  }
}

// Even loudness measures the ring tone with its fades, as it is delivered: a steady
// tone reaches the target however much of it the fades take.
TEST(CliCut, EvenLoudnessIsMeasuredWithTheFades) {
  const std::string wav = test::pcm_wav("steady10.wav", Tone{1, 16, 44100, 10.0, 0.25, 997});
  for (const std::string fade : {"0", "2", "5"}) {  // 5 s: each fade takes half the ring tone
    SCOPED_TRACE(fade);
    const Result r = cli(
        {"cut", wav, "--level", "loudness", "--fade-in", fade, "--fade-out", fade, "-o", "faded_level.ogg", "--force"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NEAR(test::ffmpeg_loudness(test::fixture_path("faded_level.ogg")).integrated, -14.0, 0.3);
  }
}

// The level of a steady tone's ring tone over 10 ms windows, as a fraction of its middle.
std::vector<double> envelope(const std::string& path, int rate) {
  const auto samples = test::ffmpeg_decode_mono(path, rate);
  std::vector<double> levels;
  const std::size_t window = rate / 100;
  for (std::size_t at = 0; at + window <= samples.size(); at += window) {
    double energy = 0;
    for (std::size_t i = at; i < at + window; ++i) energy += static_cast<double>(samples[i]) * samples[i];
    levels.push_back(std::sqrt(energy / window));
  }
  const double middle = levels.empty() ? 1 : levels[levels.size() / 2];
  for (double& level : levels) level /= middle;
  return levels;
}

TEST(CliCut, FadesFollowHalfACosineAndAreAtMostHalfTheRingTone) {
  const std::string wav = test::pcm_wav("steady.wav", Tone{1, 16, 8000, 6.0, 0.5, 440});
  // 4 s with a 0.5 s fade in and a 1 s fade out: windows of 10 ms.
  Result r = cli({"cut", wav, "--from", "1", "--to", "5", "--fade-in", "0.5", "--fade-out", "1", "-o", "faded.ogg"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::vector<double> level = envelope(test::fixture_path("faded.ogg"), 8000);
  ASSERT_GE(level.size(), 400u);
  EXPECT_LT(level[0], 0.02);
  EXPECT_NEAR(level[24], 0.5, 0.06);   // the fade in's middle, 0.25 s
  EXPECT_NEAR(level[60], 1.0, 0.05);   // past it
  EXPECT_NEAR(level[299], 1.0, 0.05);  // before the fade out, at 3 s
  EXPECT_NEAR(level[349], 0.5, 0.06);  // its middle, 3.5 s
  EXPECT_LT(level[399], 0.02);

  // Fades of 5 s on 2 s: each is 1 s, so the ring tone is full only at its middle.
  r = cli({"cut", wav, "--from", "1", "--to", "3", "--fade-in", "5", "--fade-out", "5", "-o", "long-fades.ogg"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  level = envelope(test::fixture_path("long-fades.ogg"), 8000);
  ASSERT_GE(level.size(), 200u);
  double loudest = 0;
  for (const double l : level) loudest = std::max(loudest, l);
  EXPECT_NEAR(level[49] / loudest, 0.5, 0.06);
  EXPECT_NEAR(level[149] / loudest, 0.5, 0.06);
}

TEST(CliCut, AnM4RLongerThanFortySecondsIsWrittenWithAWarning) {
  const std::string wav = test::pcm_wav("long8k.wav", Tone{1, 16, 8000, 41.0, 0.5, 440});
  Result r = cli({"cut", wav, "-o", "long.m4r"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("40 s"), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(test::fixture_path("long.m4r")));
  // Forty seconds are taken; as are longer ring tones in other formats.
  for (const std::vector<std::string>& fine :
       {std::vector<std::string>{"--to", "40", "-o", "forty.m4r"}, std::vector<std::string>{"-o", "long.ogg"}}) {
    std::vector<std::string> args{"cut", wav};
    args.insert(args.end(), fine.begin(), fine.end());
    r = cli(args);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
  }
  // Just past the limit: the figure is never the limit itself.
  r = cli({"cut", wav, "--to", "40.001", "-o", "just_over.m4r"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("lasts 40.001 s"), std::string::npos) << r.err;
  // The warning tells what was written: four seconds of a FLAC whose header claims a
  // hundred (a claim its bytes could hold) are no ring tone too long.
  const std::string flac =
      test::encoded_with("four.flac", Tone{1, 16, 8000, 4.0, 0.5, 440}, {"flac", "-s", "-f", "IN", "-o", "OUT"});
  r = cli({"cut", test::flac_claiming(flac, "claims100.flac", 8000, 800000), "-o", "four.m4r"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err.find("lasts"), std::string::npos) << r.err;
}

// A copy of cadenzo-cli away from the build tree, without FFmpeg's module beside it or
// with a damaged one: MP4 and WebM songs and M4R ring tones are refused with the
// reason; the other formats do not need it.
TEST(CliCut, WithoutFfmpegsModuleMp4AndM4rAreRefusedWithTheReason) {
  const fs::path bin = fs::path(test::fixture_folder()) / "lonely" / "bin";
  fs::create_directories(bin);
  const fs::path program = bin / "cadenzo-cli";
  fs::copy_file(fs::path(CADENZO_APP_DIR) / "cadenzo-cli", program, fs::copy_options::overwrite_existing);
  const fs::path module = ffmpeg::module_beside(bin);
  const std::string wav = test::pcm_wav("lonely.wav", stereo);
  const std::string m4a =
      test::encoded_with("lonely.m4a", stereo, {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "aac", "OUT"});
  const std::string lonely_webm =
      test::encoded_with("lonely.webm", stereo, {"ffmpeg", "-v", "quiet", "-y", "-i", "IN", "-c:a", "libopus", "OUT"});
  struct Case {
    const char* what;
    std::vector<std::uint8_t> module;  // none: no file
    std::string reason;
  } cases[] = {
      {"missing", {}, "(no " + module.string() + ")"},
      {"damaged", std::vector<std::uint8_t>(2000, 'x'), module.string() + ": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(module.parent_path());
    if (!c.module.empty()) {
      fs::create_directories(module.parent_path());
      test::write_file(module.string(), c.module);
    }
    const Result info = cli({"info", m4a}, test::fixture_folder(), std::nullopt, 0, program.string());
    EXPECT_EQ(info.exit_code, 2);
    EXPECT_NE(
        info.err.find("FFmpeg's module, which reads MP4 files and most other audio and video files, did not load"),
        std::string::npos)
        << info.err;
    EXPECT_NE(info.err.find(c.reason), std::string::npos) << info.err;
    // A WebM, which the program's own readers do not know, likewise.
    const Result webm = cli({"info", lonely_webm}, test::fixture_folder(), std::nullopt, 0, program.string());
    EXPECT_EQ(webm.exit_code, 2);
    EXPECT_NE(webm.err.find("did not load"), std::string::npos) << webm.err;
    EXPECT_NE(webm.err.find(c.reason), std::string::npos) << webm.err;

    const std::string ring = test::fixture_path("lonely.m4r");
    const Result m4r =
        cli({"cut", wav, "--to", "1", "-o", ring}, test::fixture_folder(), std::nullopt, 0, program.string());
    EXPECT_EQ(m4r.exit_code, 3);
    EXPECT_NE(m4r.err.find("cannot write m4r files: FFmpeg's module did not load"), std::string::npos) << m4r.err;
    EXPECT_NE(m4r.err.find(c.reason), std::string::npos) << m4r.err;
    EXPECT_FALSE(fs::exists(ring));

    const std::string mp3 = test::fixture_path("lonely.mp3");
    fs::remove(mp3);
    const Result plain =
        cli({"cut", wav, "--to", "1", "-o", mp3}, test::fixture_folder(), std::nullopt, 0, program.string());
    EXPECT_EQ(plain.exit_code, 0) << plain.err;
    EXPECT_TRUE(fs::exists(mp3));
  }
}

TEST(CliHelp, DescribesEveryOptionOfCut) {
  const Result r = cli({"--help"});
  EXPECT_EQ(r.exit_code, 0);
  for (const char* option :
       {"--from", "-o", "--format", "--bitrate", "--level", "--lufs", "--fade-in", "--fade-out", "--force"}) {
    EXPECT_NE(r.out.find(std::string("\n  ") + option), std::string::npos) << option;
  }
}

TEST(CliPlay, HeadlessPlaybackTakesTheFragmentsTime) {
  const std::string ogg = test::ogg_file("play.ogg", stereo);
  const Result r = cli({"play", ogg, "--from", "1", "--to", "1.6", "--headless"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_GE(r.seconds, 0.55);
  EXPECT_LT(r.seconds, 3.0);
}

TEST(CliPlay, ATimeThatIsNotOneIsRefused) {
  const std::string ogg = test::ogg_file("play-bad-time.ogg", stereo);
  const Result r = cli({"play", ogg, "--from", "1:2", "--headless"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("'1:2' is not a time"), std::string::npos) << r.err;
}

TEST(CliPlay, TheSdlOutputPlaysTheFragment) {
  // SDL's disk driver stands in for a sound card: it writes what it would play.
  const std::string raw = test::fixture_path("card.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
  const std::string wav = test::pcm_wav("card.wav", stereo);
  const Result r = cli({"play", wav, "--from", "1", "--to", "1.5"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const auto played = test::read_file(raw);
  // Half a second of 44100 Hz 16-bit stereo, and sound in it.
  EXPECT_GE(played.size(), 88200u);
  EXPECT_NEAR(test::peak_16(played), 0.5, 0.01);
}

}  // namespace
}  // namespace cadenzo
