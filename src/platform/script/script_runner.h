#pragma once
// Runs a script's steps against the headless screen on a thread of its own while the
// program runs on the UI thread. Input steps wait until the program has handled them
// and rests; a step that cannot be done or whose expectation fails stops the run and
// names itself. When the steps are done the program is asked to quit.
#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/headless/screen/headless_display.h"
#include "platform/script/automation.h"
#include "platform/script/script.h"

namespace cadenzo::platform {

class ScriptRunner {
 public:
  ScriptRunner(HeadlessDisplay& display, std::vector<ScriptStep> steps);
  ~ScriptRunner();
  ScriptRunner(const ScriptRunner&) = delete;
  ScriptRunner& operator=(const ScriptRunner&) = delete;

  void start();
  // Waits for the run to end (call after the program's loop has ended).
  void join();

  bool failed() const { return !failure_.empty(); }
  // "line N: STEP: why" for the failing step.
  const std::string& failure() const { return failure_; }

  // How long a step waits for the program before it counts as not responding.
  static constexpr int response_ms = 10000;

 private:
  void run();
  // Does one step; returns the complaint, empty on success.
  std::string perform(const ScriptStep& step);
  std::string settle();
  // What the program's forms say (asked on the UI thread); `form` is the innermost
  // modal form's skin name. False with the complaint when it cannot be asked.
  struct FormView {
    std::string form;
    std::optional<ControlSnapshot> control;
  };
  bool look_at(const std::string& control_name, FormView& view, std::string& complaint);
  // Runs `question` on the UI thread with the installed automation. False with the
  // complaint when it cannot be asked; `question` must keep what it writes alive
  // itself (it may run after a time-out).
  bool ask(const std::function<void(Automation&)>& question, std::string& complaint);
  std::string perform_on_control(const ScriptStep& step);
  std::string perform_on_menu(const ScriptStep& step);
  // Until the song heard has played to `seconds` (its position is there or later).
  std::string wait_for_position(double seconds, double limit);
  // Until the form no longer takes presses for the rest of a slip.
  std::string wait_until_settled(double limit);
  std::string press_control(const std::string& name);
  // Taps the entry with `caption` in the open popup menu (waiting a moment for one).
  std::string choose_entry(const std::string& caption);
  // Taps the bar key that `matches`; `what` names it in a complaint.
  std::string tap_bar_key(const std::function<bool(const BarKeySnapshot&)>& matches, const std::string& what);

  HeadlessDisplay& display_;
  std::vector<ScriptStep> steps_;
  std::thread thread_;
  std::string failure_;  // written by the runner thread, read after join()
};

// Whether any log file of the program (in the state folder) holds the text.
bool log_contains(const std::string& text);

}  // namespace cadenzo::platform
