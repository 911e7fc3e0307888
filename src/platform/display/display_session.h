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
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/script/script.h"

namespace cadenzo::platform {

// What the display options ask for, before anything is opened.
struct DisplayPlan {
  std::string mode;                               // "sdl", "headless" or "none"
  std::optional<std::vector<ScriptStep>> script;  // the steps of --script
};

class DisplaySession {
 public:
  virtual ~DisplaySession() = default;
  // Takes the display options out of `args` and reads the script, opening nothing.
  // Nothing with `error` set when an option is wrong or the script is unreadable or
  // malformed.
  static std::optional<DisplayPlan> plan(std::vector<std::string>& args, std::string& error);
  // Starts the display the plan chose. Null without a screen. `title` names the desktop
  // window.
  static std::unique_ptr<DisplaySession> start(DisplayPlan plan, const std::string& title = "Cadenzo");
  // Both steps at once; null with `error` set as plan() sets it.
  static std::unique_ptr<DisplaySession> start(std::vector<std::string>& args, std::string& error,
                                               const std::string& title = "Cadenzo");

  // A script longer than this is refused: steps are typed by people.
  static constexpr std::size_t max_script_bytes = 1024 * 1024;
  // After the program's loop has ended: finishes the script (if any) and returns the
  // process's exit code: the program's own, or script_failed_exit_code.
  virtual int finish(int program_exit_code) = 0;
  // For the log: what the display had to change to fit the desktop (a lowered zoom),
  // and when it showed its first frame. Each note is given once.
  virtual std::vector<std::string> take_notes() { return {}; }

  static constexpr int script_failed_exit_code = 4;
};

}  // namespace cadenzo::platform
