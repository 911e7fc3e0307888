#pragma once
// What the benchmarks play with, made by the peers once and kept between runs: a
// music-like MP3 (three sines under a tremolo, 128 kbit/s stereo) of any length.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace cadenzo::bench {

// Runs a program with its output silenced; its exit code, -1 when it could not run.
inline int run_quietly(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &quiet, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// "songSECONDS.mp3" in `folder`, made by sox and lame unless it is there already.
inline std::filesystem::path music_mp3(const std::filesystem::path& folder, int seconds) {
  const std::filesystem::path path = folder / ("song" + std::to_string(seconds) + ".mp3");
  if (!std::filesystem::exists(path)) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path wav = folder / "song.wav";
    run_quietly({"sox",     "-q",  "-n",   "-r",         "44100", "-c",
                 "2",       "-b",  "16",   wav.string(), "synth", std::to_string(seconds),
                 "sine",    "220", "sine", "330",        "sine",  "440",
                 "tremolo", "3",   "40",   "vol",        "0.4"});
    run_quietly({"lame", "--quiet", "-b", "128", wav.string(), path.string()});
    std::filesystem::remove(wav);
  }
  return path;
}

}  // namespace cadenzo::bench
