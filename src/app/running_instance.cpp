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

// However the other copies behave, a new copy knows this soon whether to start.
constexpr auto decision_time = std::chrono::seconds(3);
// How long one wait for the start-up lock lasts before the running copies are asked again.
constexpr auto lock_slice = std::chrono::milliseconds(50);

// What the single-instance check hands to EnumProc.
struct InstanceRecord {
  WString command_line;
  WString instance_name;
  WString window_class_name;
  bool found = false;
  std::unique_ptr<platform::NamedMutex> mutex;
};

InstanceRecord& record() {
  static InstanceRecord r;
  return r;
}

}  // namespace

InstanceCheck RunningInstance::show_running_instance_open_bracket(WStringView command_line, WStringView instance_name) {
  get_log() << "Application::show_running_instance_open_bracket cmd_line=" << command_line << "\n";
  auto& r = record();
  r.instance_name = instance_name;
  r.window_class_name = WString(window_class_prefix) + WString(instance_name);
  r.command_line = command_line;
  r.found = false;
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
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + decision_time;
  const auto search = [&] {
    return platform::enumerate_windows([](platform::WindowHandle window) { return EnumProc(window) != 0; }, deadline);
  };
  bool lock_seen_held = false;
  int silent = 0;
  for (;;) {
    // A running copy is asked without the lock: hand-overs need not wait for each other.
    silent = search().silent_copies;
    if (r.found) return InstanceCheck::handed_over;
    if (silent == 0) {
      if (r.mutex->lock_until(std::min(deadline, Clock::now() + lock_slice))) {
        // Whoever held the lock may have finished starting meanwhile.
        silent = search().silent_copies;
        if (r.found) {
          r.mutex->unlock();
          return InstanceCheck::handed_over;
        }
        if (silent == 0) return InstanceCheck::alone;
        r.mutex->unlock();
      } else {
        lock_seen_held = true;
      }
    }
    if (Clock::now() >= deadline) break;
    if (silent > 0) std::this_thread::sleep_for(lock_slice);
  }
  const char* why =
      silent > 0 || !lock_seen_held ? "another copy is running but does not answer" : "another copy is starting";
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
    r.found = true;
    const WString text = r.command_line.empty() ? WString(empty_command_line_text) : r.command_line;
    platform::CopyData data{0, static_cast<std::uint32_t>(2 * text.size()), text.data()};
    platform::send_message(window, platform::msg::copy_data, 0, reinterpret_cast<platform::LParam>(&data));
    get_log() << "Application::EnumProc window found 2\n";
    return 0;
  }
  if (class_name == u"Dialog") {
    const WString caption = platform::window_caption(window).substr(0, 260);
    if (caption == r.instance_name) {
      get_log() << "Application::EnumProc window found 2\n";
      r.found = true;
      platform::set_foreground_window(window);
      // A message box of the running copy stands above its main window, which still
      // wants the command line: the song it names opens once the box is answered.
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
