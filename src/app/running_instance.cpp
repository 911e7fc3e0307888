#include "app/running_instance.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "base/log.h"
#include "platform/system/host_folders.h"
#include "platform/system/utf.h"
#include "platform/window/message_queue.h"
#include "platform/window/named_mutex.h"
#include "platform/window/window.h"
#include "scheduler/application.h"

namespace cadenzo {

namespace {

// However the other copies behave, a new copy knows this soon whether to start, and
// whether the running one took its command line.
constexpr auto decision_time = std::chrono::seconds(3);
// How long one wait for the start-up lock lasts before the running copies are asked again.
constexpr auto lock_slice = std::chrono::milliseconds(50);

// What the single-instance check hands to EnumProc, and what EnumProc found.
struct InstanceRecord {
  WString command_line;
  WString instance_name;
  WString window_class_name;
  std::chrono::steady_clock::time_point deadline;
  bool taken = false;       // a running copy's main window took the command line
  bool refused = false;     // one answered that it does not take it (this search)
  bool unanswered = false;  // one was found but gave no answer in time (this search)
  bool brought_forward = false;
  std::unique_ptr<platform::NamedMutex> mutex;
};

InstanceRecord& record() {
  static InstanceRecord r;
  return r;
}

}  // namespace

InstanceCheck RunningInstance::show_running_instance_open_bracket(WStringView command_line, WStringView instance_name) {
  get_log() << "Application::show_running_instance_open_bracket cmd_line=" << command_line << "\n";
  if (const std::string note = platform::runtime_folder_note(); !note.empty()) {
    get_log() << "WARNING: Application::show_running_instance_open_bracket " << platform::utf8_to_utf16(note) << "\n";
    std::fprintf(stderr, "cadenzo: warning: %s\n", note.c_str());
  }
  using Clock = std::chrono::steady_clock;
  auto& r = record();
  r.instance_name = instance_name;
  r.window_class_name = WString(window_class_prefix) + WString(instance_name);
  r.command_line = command_line;
  r.deadline = Clock::now() + decision_time;
  r.taken = false;
  r.brought_forward = false;
  r.mutex = std::make_unique<platform::NamedMutex>();
  if (!r.mutex->open(r.window_class_name)) {
    r.mutex.reset();
    // Without the lock two copies may start side by side: say so rather than go on quietly.
    const std::string folder = platform::runtime_folder().string();
    get_log() << "ERROR: Application::show_running_instance_open_bracket mutex==0 runtime folder refused: "
              << platform::utf8_to_utf16(folder) << "\n";
    std::fprintf(stderr,
                 "cadenzo: warning: the runtime folder %s is not this user's own; running without the "
                 "single-instance lock\n",
                 folder.c_str());
    return InstanceCheck::alone;
  }
  // Hands the command line to a running copy; true when a copy runs that has not
  // taken it (yet).
  const auto search = [&r] {
    r.refused = false;
    r.unanswered = false;
    const int silent =
        platform::enumerate_windows([](platform::WindowHandle window) { return EnumProc(window) != 0; }, r.deadline)
            .silent_copies;
    return silent > 0 || r.refused || r.unanswered;
  };
  bool lock_seen_held = false;
  bool running = false;
  for (;;) {
    // A running copy is asked without the lock: hand-overs need not wait for each other.
    running = search();
    if (r.taken) return InstanceCheck::handed_over;
    if (r.refused) break;  // it answered: asking again would change nothing
    if (!running) {
      if (r.mutex->lock_until(std::min(r.deadline, Clock::now() + lock_slice))) {
        // Whoever held the lock may have finished starting meanwhile.
        running = search();
        if (r.taken) {
          r.mutex->unlock();
          return InstanceCheck::handed_over;
        }
        if (!running) return InstanceCheck::alone;
        r.mutex->unlock();
      } else {
        lock_seen_held = true;
      }
    }
    if (Clock::now() >= r.deadline) break;
    if (running) std::this_thread::sleep_for(lock_slice);
  }
  const char* why =
      running || !lock_seen_held ? "another copy is running but does not answer" : "another copy is starting";
  get_log() << "ERROR: Application::show_running_instance_open_bracket " << why << "\n";
  std::fprintf(stderr, "cadenzo: %s; try again in a moment\n", why);
  r.mutex.reset();
  return InstanceCheck::undecided;
}

int RunningInstance::EnumProc(platform::WindowHandle window) {
  auto& r = record();
  const WString class_name = platform::window_class_name(window).substr(0, 39);
  if (platform::window_parent(window)) return 1;
  if (class_name == r.window_class_name) {
    get_log() << "Application::EnumProc window found hwnd=" << window << " 1\n";
    const WString text = r.command_line.empty() ? WString(empty_command_line_text) : r.command_line;
    const platform::CopyData data{0, static_cast<std::uint32_t>(2 * text.size()), text.data()};
    // Handed over only once its window says it took the text; a copy that cannot say so
    // in time is not taken for one that did.
    const auto answer = platform::send_copy_data(window, data, r.deadline);
    if (answer && *answer != 0) {
      get_log() << "Application::EnumProc window found 2\n";
      r.taken = true;
      return 0;
    }
    get_log() << "ERROR: Application::EnumProc the window " << (answer ? "refused" : "did not answer")
              << " the command line\n";
    (answer ? r.refused : r.unanswered) = true;
    return 1;
  }
  if (class_name == u"Dialog") {
    const WString caption = platform::window_caption(window).substr(0, 260);
    if (caption == r.instance_name) {
      get_log() << "Application::EnumProc dialog found\n";
      // A message box of the running copy stands above its main window, which still
      // wants the command line: the song it names opens once the box is answered. A
      // box alone takes no command line: the copy runs but does not answer.
      r.unanswered = true;
      if (!r.brought_forward) r.brought_forward = platform::set_foreground_window(window);
      return 1;
    }
  }
  return 1;
}

void RunningInstance::release_startup_lock() {
  auto& r = record();
  if (r.mutex) {
    r.mutex->close();
    r.mutex.reset();
  }
}

}  // namespace cadenzo
