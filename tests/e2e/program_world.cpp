/*
 * Builds a fresh world for each test under CADENZO_TEST_ROOT and runs the real program in it as a
 * child process. The constructor must come first: it points this process's XDG folders and HOME
 * into the world, so every child inherits them, stages the program folder and switches the log on
 * through cadenzo-cli. run and run_raw hand a script file and the device's arguments to the
 * program; log_lines and forget_log then read or clear the logs under state/cadenzo, and the
 * settings helpers go through Settings.ini in the program folder.
 */
#include "e2e/program_world.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "base/host_path.h"
#include "base/ini_file.h"
#include "platform/system/utf.h"
#include "support/host_file.h"
#include "support/program_folder.h"

namespace cadenzo::e2e {

namespace fs = std::filesystem;

std::vector<Device> devices() {
  return {{"PocketPC", "pocketpc", "240x320"},
          {"PocketPCSoftKeys", "pocketpc5", "480x640"},
          {"Smartphone", "smartphone", "176x220"}};
}

ProgramWorld::ProgramWorld(const std::string& name) {
  root_ = fs::path(std::getenv("CADENZO_TEST_ROOT")) / name;
  // Wiped first, so files and log lines left by an earlier run of a test with the same name never
  // count for this one.
  fs::remove_all(root_);
  for (const char* folder : {"config", "state", "data", "cache", "home/Music", "app"})
    fs::create_directories(root_ / folder);
  // The last argument 1 overwrites values the outer environment already set.
  setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
  setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
  setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
  // The runtime folder (instance sockets) stays the test process's: a socket's path
  // must be short, and only one program of this process runs at a time.
  setenv("HOME", (root_ / "home").c_str(), 1);
  // Lets the music folder, written against $HOME, resolve to home/Music, the folder music()
  // returns.
  std::ofstream(root_ / "config" / "user-dirs.dirs") << "XDG_MUSIC_DIR=\"$HOME/Music\"\n";

  testing_support::stage_program_folder(program_folder());
  // The registry of this process stays where it was first opened; a child opens the
  // world's.
  registry("set", {"HKEY_CURRENT_USER\\Software\\XAMO", "Log", "dword", "1"});
}

// Fails the test without stopping it when cadenzo-cli exits nonzero.
std::string ProgramWorld::registry(const std::string& verb, const std::vector<std::string>& args) const {
  std::vector<std::string> all{"reg", verb};
  all.insert(all.end(), args.begin(), args.end());
  const auto result = testing_support::run_process((program_folder() / "cadenzo-cli").string(), all);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  std::string out = result.out;
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

fs::path ProgramWorld::ringtone_folder(const Device& device) const {
  return device.smartphone() ? root_ / "home" / "Documents" : root_ / "data" / "cadenzo" / "Rings";
}

void ProgramWorld::write_settings(const fs::path& folder, const fs::path& selected) const {
  IniFile settings(from_host_path((program_folder() / "Settings.ini").string()));
  // Paths are stored in the program's form by from_host_path; settings_text turns them back with
  // to_host_path, so tests compare host paths.
  settings.set(u"CurrentFolder", from_host_path(folder.string()));
  settings.set(u"SelectedPath", from_host_path(selected.string()));
}

std::string ProgramWorld::settings_text() const {
  IniFile settings(from_host_path((program_folder() / "Settings.ini").string()));
  // A missing key reads as empty, giving "CurrentFolder=;SelectedPath=".
  return "CurrentFolder=" + to_host_path(settings.get(u"CurrentFolder", u"")) +
         ";SelectedPath=" + to_host_path(settings.get(u"SelectedPath", u""));
}

std::vector<std::string> ProgramWorld::program_args(const Device& device) const {
  return {std::string("--device=") + device.kind, std::string("--screen=") + device.screen};
}

testing_support::ProcessResult ProgramWorld::run_raw(const Device& device, const std::string& script,
                                                     const std::vector<std::string>& extra_args, int timeout_ms) const {
  // Same file name for every run, so each run overwrites the previous script.
  const fs::path file = root_ / "script.txt";
  std::ofstream(file) << script;
  std::vector<std::string> args = program_args(device);
  args.push_back("--script");
  args.push_back(file.string());
  // Extra arguments come after the script, so a song named on the command line is the last
  // argument.
  args.insert(args.end(), extra_args.begin(), extra_args.end());
  return testing_support::run_process((program_folder() / "cadenzo").string(), args, timeout_ms);
}

testing_support::ProcessResult ProgramWorld::run(const Device& device, const std::string& script,
                                                 const std::vector<std::string>& extra_args, int timeout_ms) const {
  auto result = run_raw(device, script, extra_args, timeout_ms);
  if (result.exit_code != 0) {
    // The log's end tells what the program did before the script gave up.
    const auto lines = log_lines("");
    std::string tail;
    // Only the last 40 lines are shown: with 100 lines, i starts at 60; with 30, at 0.
    for (std::size_t i = lines.size() > 40 ? lines.size() - 40 : 0; i < lines.size(); ++i) tail += lines[i] + "\n";
    ADD_FAILURE() << "exit code " << result.exit_code << ", device " << device.name << "\nstderr:\n"
                  << result.err << "\nstdout:\n"
                  << result.out << "\nlog:\n"
                  << tail;
  }
  return result;
}

void ProgramWorld::forget_log() const {
  std::error_code error;
  // The error_code overload keeps a missing folder from throwing.
  fs::remove_all(root_ / "state" / "cadenzo", error);
}

std::vector<std::string> ProgramWorld::log_lines(const std::string& text) const {
  std::vector<std::string> lines;
  std::error_code error;
  // When the folder is missing, the error_code form yields no entries and the result is empty;
  // every file found is read.
  for (const auto& entry : fs::directory_iterator(root_ / "state" / "cadenzo", error)) {
    const std::string bytes = testing_support::read_host_file(entry.path());
    // The log is UTF-16LE with its mark.
    std::u16string wide;
    // Starts at 2 to skip the byte order mark; each pair is low byte first, so 0x41 0x00 gives
    // 'A', and an odd last byte is dropped.
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      wide +=
          static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    std::string utf8 = platform::utf16_to_utf8(wide);
    std::size_t start = 0;
    // Only lines ending in '\n' are taken; an empty `text` matches every one of them.
    for (std::size_t end; (end = utf8.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = utf8.substr(start, end - start);
      if (line.find(text) != std::string::npos) lines.push_back(line);
    }
  }
  return lines;
}

}  // namespace cadenzo::e2e
