#include "platform/display/display_session.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/backend/headless/screen/headless_display.h"
#include "platform/backend/headless/sound/clock_wave_out.h"
#include "platform/backend/sdl/screen/sdl_display.h"
#include "platform/backend/sdl/sound/sdl_wave_out.h"
#include "platform/script/script_runner.h"
#include "platform/shell/device_shell.h"

namespace cadenzo::platform {

namespace {

// The sound card when there is one, else silence on the clock.
void use_sound_card() {
  if (!install_sdl_wave_out()) install_clock_wave_out();
}

class SdlSession : public DisplaySession {
 public:
  explicit SdlSession(std::unique_ptr<SdlDisplay> display) : display_(std::move(display)), shell_(*display_) {
    display_->attach(&shell_);
    use_sound_card();
  }
  ~SdlSession() override { display_->attach(nullptr); }
  int finish(int program_exit_code) override { return program_exit_code; }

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
    if (scripted) {
      runner_ = std::make_unique<ScriptRunner>(display_, std::move(steps));
      runner_->start();
    }
  }
  ~HeadlessSession() override {
    display_.program_ended();
    if (runner_) runner_->join();
    display_.attach(nullptr);
  }
  int finish(int program_exit_code) override {
    display_.program_ended();
    if (!runner_) return program_exit_code;
    runner_->join();
    if (!runner_->failed()) return program_exit_code;
    std::fprintf(stderr, "cadenzo: script failed at %s\n", runner_->failure().c_str());
    return script_failed_exit_code;
  }

 private:
  HeadlessDisplay display_;
  DeviceShell shell_;
  std::unique_ptr<ScriptRunner> runner_;
};

bool has_desktop() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

bool DisplaySession::take_options(std::vector<std::string>& args, DisplayOptions& options, std::string& error) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--") {
      // What follows is not an option, whatever it looks like.
      rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
      break;
    }
    if (args[i] == "--headless") {
      options.mode = "headless";
    } else if (args[i] == "--script" && i + 1 < args.size()) {
      options.script_file = args[++i];
    } else if (args[i].rfind("--script=", 0) == 0) {
      options.script_file = args[i].substr(9);
    } else if (args[i] == "--script") {
      error = "--script needs a file";
      return false;
    } else {
      rest.push_back(args[i]);
    }
  }
  args = std::move(rest);
  return true;
}

std::unique_ptr<DisplaySession> DisplaySession::start(std::vector<std::string>& args, std::string& error,
                                                     const std::string& title) {
  DisplayOptions options;
  if (!take_options(args, options, error)) return nullptr;
  return start(options, error, title);
}

std::unique_ptr<DisplaySession> DisplaySession::start(const DisplayOptions& options, std::string& error,
                                                     const std::string& title) {
  std::string mode = options.mode;
  const std::string& script_file = options.script_file;
  if (!script_file.empty()) {
    std::ifstream in(script_file, std::ios::binary);
    if (!in) {
      error = "cannot read the script " + script_file;
      return nullptr;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto steps = parse_script(text, error);
    if (!steps) {
      error = script_file + ": " + error;
      return nullptr;
    }
    return std::make_unique<HeadlessSession>(std::move(*steps), true);
  }
  if (mode.empty()) {
    const char* chosen = std::getenv("CADENZO_DISPLAY");
    mode = chosen && *chosen ? chosen : (has_desktop() ? "sdl" : "none");
  }
  if (mode == "headless") return std::make_unique<HeadlessSession>(std::vector<ScriptStep>{}, false);
  if (mode == "sdl") {
    std::string why;
    if (auto display = SdlDisplay::open(title, why)) return std::make_unique<SdlSession>(std::move(display));
    std::fprintf(stderr, "cadenzo: no desktop window (%s); running without a screen\n", why.c_str());
    install_clock_wave_out();
    return nullptr;
  }
  if (mode != "none") error = "CADENZO_DISPLAY must be sdl, headless or none";
  install_clock_wave_out();  // no screen, no listener: the sound keeps its pace in silence
  return nullptr;
}

}  // namespace cadenzo::platform
