#pragma once
// The whole program run as a user would, headless and driven by a script, in a world
// of its own for each test: a program folder (the binaries, with the built skins,
// languages and help beside them, and its own Settings.ini), and fresh per-user
// folders (registry, logs, ring tones, documents, music), so that log lines and
// files of one test are never another's.
#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/test_files.h"

namespace cadenzo::e2e {

struct Device {
  const char* name;    // for test names
  const char* kind;    // --device=
  const char* screen;  // --screen=
  bool smartphone() const { return std::string(kind) == "smartphone"; }
};
// Pocket PC 240x320 (classic menu bar), Pocket PC with soft keys 480x640, Smartphone
// 176x220 (keys and soft keys only).
std::vector<Device> devices();

class ProgramWorld {
 public:
  // Makes the world and points this process's per-user folders into it (the program
  // runs as a child and inherits them); the log is switched on.
  explicit ProgramWorld(const std::string& name);

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path program_folder() const { return root_ / "app"; }
  std::filesystem::path music() const { return root_ / "home" / "Music"; }
  // Where the program saves ring tones on this device.
  std::filesystem::path ringtone_folder(const Device& device) const;

  // Settings.ini beside the program, as the program writes it.
  void write_settings(const std::filesystem::path& folder, const std::filesystem::path& selected) const;
  std::string settings_text() const;  // its two values, "CurrentFolder=...;SelectedPath=..."

  // Runs the program with the script; fails the test (with the program's output) when
  // the script fails or the program does not end by itself.
  testing_support::ProcessResult run(const Device& device, const std::string& script,
                                     const std::vector<std::string>& extra_args = {}, int timeout_ms = 90000) const;
  // The same, without judging the result.
  testing_support::ProcessResult run_raw(const Device& device, const std::string& script,
                                         const std::vector<std::string>& extra_args = {}, int timeout_ms = 90000) const;
  std::vector<std::string> program_args(const Device& device) const;

  // cadenzo-cli reg VERB ARGS... in this world; what it printed.
  std::string registry(const std::string& verb, const std::vector<std::string>& args) const;

  // Every log line of the program's runs in this world that holds `text`.
  // Removes the logs of earlier runs, so a script's "wait log" sees only its own run.
  void forget_log() const;
  std::vector<std::string> log_lines(const std::string& text) const;

 private:
  std::filesystem::path root_;
};

// A path as a script step writes it (quotes and backslashes escaped).
using testing_support::quoted;

}  // namespace cadenzo::e2e
