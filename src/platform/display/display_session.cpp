/*
 * Turns the command line into a DisplayPlan and then into a running session. plan() removes the
 * display options from the arguments, reads and parses any script, and settles the mode from the
 * options, $CADENZO_DISPLAY, or whether a desktop is present. start() builds an SdlSession or a
 * HeadlessSession from the plan, each wiring a DeviceShell to its display and choosing a sound
 * output. When there is no screen, start() installs clock-paced sound and returns null. Both
 * sessions detach the shell from the display when they are destroyed.
 */
#include "platform/display/display_session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/backend/headless/screen/headless_display.h"
#include "platform/backend/headless/sound/clock_wave_out.h"
#include "platform/backend/sdl/screen/sdl_display.h"
#include "platform/backend/sdl/sound/sdl_wave_out.h"
#include "platform/script/script_runner.h"
#include "platform/shell/device_shell.h"
#include "platform/system/terminal_text.h"

namespace cadenzo::platform {

namespace {

// A script's steps and paths keep their backslashes (device paths) when printed.
std::string script_text(std::string_view text) { return terminal_text(text, {.keep_backslashes = true}); }

// The sound card when there is one, else silence on the clock.
void use_sound_card() {
  // The clock output is installed only when SDL's could not be.
  if (!install_sdl_wave_out()) install_clock_wave_out();
}

class SdlSession : public DisplaySession {
 public:
  // shell_ is built from *display_, so display_ must stay declared before shell_.
  explicit SdlSession(std::unique_ptr<SdlDisplay> display) : display_(std::move(display)), shell_(*display_) {
    display_->attach(&shell_);
    use_sound_card();
  }
  // The shell is detached before the members are destroyed, and members go in reverse order, so
  // shell_ is destroyed before display_.
  ~SdlSession() override { display_->attach(nullptr); }
  int finish(int program_exit_code) override { return program_exit_code; }
  std::vector<std::string> take_notes() override { return display_->take_notes(); }

 private:
  std::unique_ptr<SdlDisplay> display_;
  DeviceShell shell_;
};

class HeadlessSession : public DisplaySession {
 public:
  explicit HeadlessSession(std::vector<ScriptStep> steps, bool scripted) : shell_(display_) {
    display_.attach(&shell_);
    // Silent sound at the real pace: what is played takes its time, as on a device.
    install_clock_wave_out();
    // The runner works alongside the program and is joined in finish or in the destructor.
    if (scripted) {
      runner_ = std::make_unique<ScriptRunner>(display_, std::move(steps));
      runner_->start();
    }
  }
  ~HeadlessSession() override {
    // This is the same order as in finish: the display learns that the program ended, and only
    // then is the runner joined.
    display_.program_ended();
    if (runner_) runner_->join();
    display_.attach(nullptr);
  }
  int finish(int program_exit_code) override {
    display_.program_ended();
    if (!runner_) return program_exit_code;
    runner_->join();
    // A failed script replaces the program's own exit code with script_failed_exit_code, which is
    // 4.
    if (!runner_->failed()) return program_exit_code;
    std::fprintf(stderr, "cadenzo: script failed at %s\n", script_text(runner_->failure()).c_str());
    return script_failed_exit_code;
  }

 private:
  HeadlessDisplay display_;
  DeviceShell shell_;
  std::unique_ptr<ScriptRunner> runner_;
};

// The script's text: a regular file (not a folder, a device or a pipe without end) of
// at most max_script_bytes.
bool read_script_file(const std::string& path, std::string& text, std::string& error) {
  std::error_code code;
  // status follows symlinks and reports a missing path through the error code instead of an
  // exception.
  const auto status = std::filesystem::status(path, code);
  if (code || !std::filesystem::exists(status)) {
    error = "cannot read the script " + path + ": no such file";
    return false;
  }
  if (std::filesystem::is_directory(status)) {
    error = "cannot read the script " + path + ": it is a folder";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the script " + path;
    return false;
  }
  // Reads one byte more than the limit, so a file that is too long shows itself without being read
  // in full. A 2 MB file stops after 1 MB + 1 byte and is refused, while a file of exactly 1 MB
  // passes.
  text.resize(DisplaySession::max_script_bytes + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > DisplaySession::max_script_bytes) {
    error = "the script " + path + " is longer than 1 MB";
    return false;
  }
  return true;
}

bool has_desktop() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // An empty variable counts as unset.
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

std::optional<DisplayPlan> DisplaySession::plan(std::vector<std::string>& args, std::string& error) {
  DisplayPlan plan;
  std::string script_file;
  bool scripted = false;
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--") {
      // What follows is not an option, whatever it looks like.
      rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    if (args[i] == "--headless") {
      plan.mode = "headless";
    } else if (args[i] == "--script" && i + 1 < args.size()) {
      // The next argument is taken as the file even when it starts with dashes, and a later
      // --script replaces an earlier one.
      script_file = args[++i];
      scripted = true;
    } else if (args[i].rfind("--script=", 0) == 0) {
      // 9 is the length of "--script=", so "--script=a.txt" gives "a.txt".
      script_file = args[i].substr(9);
      scripted = true;
    } else if (args[i] == "--script") {
      // This is reached only when --script is the last argument.
      error = "--script needs a file";
      return std::nullopt;
    } else {
      rest.push_back(args[i]);
    }
  }
  // The caller's args now hold only what the display options did not take.
  args = std::move(rest);
  if (scripted) {
    // The error quotes the script's path and steps: made safe to print on a terminal.
    std::string text;
    if (!read_script_file(script_file, text, error)) {
      error = script_text(error);
      return std::nullopt;
    }
    plan.script = parse_script(text, error);
    if (!plan.script) {
      error = script_text(script_file + ": " + error);
      return std::nullopt;
    }
    // A script forces headless mode whatever --headless or CADENZO_DISPLAY say, and the
    // environment is not consulted.
    plan.mode = "headless";
    return plan;
  }
  if (plan.mode.empty()) {
    const char* chosen = std::getenv("CADENZO_DISPLAY");
    // After --headless, the mode comes from the variable when it is set and not empty, and
    // otherwise from whether a desktop is present.
    plan.mode = chosen && *chosen ? chosen : (has_desktop() ? "sdl" : "none");
  }
  // The only invalid mode that can reach this point is a CADENZO_DISPLAY value, because the other
  // sources give valid modes.
  if (plan.mode != "sdl" && plan.mode != "headless" && plan.mode != "none") {
    error = "CADENZO_DISPLAY must be sdl, headless or none";
    return std::nullopt;
  }
  return plan;
}

std::unique_ptr<DisplaySession> DisplaySession::start(DisplayPlan plan, const std::string& title) {
  // A script takes precedence over the mode.
  if (plan.script) return std::make_unique<HeadlessSession>(std::move(*plan.script), true);
  if (plan.mode == "headless") return std::make_unique<HeadlessSession>(std::vector<ScriptStep>{}, false);
  if (plan.mode == "sdl") {
    std::string why;
    if (auto display = SdlDisplay::open(title, why)) return std::make_unique<SdlSession>(std::move(display));
    // When the window cannot open, the start falls through to the no-screen case instead of
    // failing.
    std::fprintf(stderr, "cadenzo: no desktop window (%s); running without a screen\n", why.c_str());
  }
  install_clock_wave_out();  // no screen, no listener: the sound keeps its pace in silence
  return nullptr;
}

std::unique_ptr<DisplaySession> DisplaySession::start(std::vector<std::string>& args, std::string& error,
                                                      const std::string& title) {
  auto chosen = plan(args, error);
  if (!chosen) return nullptr;
  return start(std::move(*chosen), title);
}

}  // namespace cadenzo::platform
