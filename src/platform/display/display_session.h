#pragma once
// The program's display, chosen at start:
//   --headless        the screen in memory (input only from a script or a test)
//   --script FILE     headless, driven by the script's steps
//   neither           a desktop window (SDL) when a display is there ($DISPLAY or
//                     $WAYLAND_DISPLAY), otherwise no screen at all: message boxes then
//                     print to the terminal and answer by themselves
// CADENZO_DISPLAY=sdl|headless|none overrides the automatic choice. The sound goes to
// the sound card with a desktop window (when SDL finds one), otherwise it plays in
// silence at its real pace. UI thread only.
#include <memory>
#include <string>
#include <vector>

namespace cadenzo::platform {

struct DisplayOptions {
  std::string mode;         // "headless", or empty for the automatic choice
  std::string script_file;  // empty without --script
};

class DisplaySession {
 public:
  virtual ~DisplaySession() = default;
  // Takes the display options out of `args` without starting anything; false with
  // `error` set when one is malformed.
  static bool take_options(std::vector<std::string>& args, DisplayOptions& options, std::string& error);
  // Starts the display. Null without a screen; null with `error` set when the script
  // cannot be read or is malformed, or CADENZO_DISPLAY is wrong. `title` names the
  // desktop window.
  static std::unique_ptr<DisplaySession> start(const DisplayOptions& options, std::string& error,
                                               const std::string& title = "Cadenzo");
  // Both in one.
  static std::unique_ptr<DisplaySession> start(std::vector<std::string>& args, std::string& error,
                                               const std::string& title = "Cadenzo");
  // After the program's loop has ended: finishes the script (if any) and returns the
  // process's exit code: the program's own, or script_failed_exit_code.
  virtual int finish(int program_exit_code) = 0;

  static constexpr int script_failed_exit_code = 4;
};

}  // namespace cadenzo::platform
