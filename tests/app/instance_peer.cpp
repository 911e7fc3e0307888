// A stand-in for a running copy of the program, for the hand-over tests. Modes:
//   serve DIR [HOLD_MS]  takes the start-up lock like the program, holds it HOLD_MS,
//                        then shows a main window that writes what copy-data brings
//                        into DIR/received and quits; DIR/handed-over when it is
//                        asked to come forward
//   dialog DIR           shows only a standard dialog captioned "Cadenzo" and writes
//                        DIR/foreground when it is brought to the front
//   watch DIR            logs a line every 20 ms until the registry value Probe is 7,
//                        then writes DIR/seen
//   collect DIR COUNT    like serve, but adds each text it is handed to DIR/received,
//                        a line each, and quits after COUNT of them
//   hold-lock DIR        takes the start-up lock, writes DIR/locked and holds it 20 s
// Each mode writes DIR/ready once it can be found. Exits 3 after 20 s of waiting.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "app/running_instance.h"
#include "base/log.h"
#include "base/registry_access.h"
#include "platform/system/utf.h"
#include "platform/window/message_queue.h"
#include "platform/window/named_mutex.h"
#include "platform/window/window.h"
#include "scheduler/application.h"

using namespace cadenzo;
namespace msg = platform::msg;

namespace {

std::string folder;

void touch(const char* name, const std::string& text = {}) {
  std::ofstream(folder + "/" + name, std::ios::binary) << text;
}

// Quits with 3 if nothing ends the loop in time.
// Notes that another copy asked for the desktop window to come forward.
class HandOverWatcher : public platform::WindowObserver {
 public:
  void on_handed_over(platform::WindowHandle) override { touch("handed-over"); }
};

int run_loop(platform::WindowHandle window) {
  platform::set_timer(window, 99, 20000);
  platform::Message message;
  while (platform::get_message(message)) {
    if (message.id == msg::timer && message.wparam == 99) return 3;
    platform::dispatch_message(message);
  }
  return 0;
}

// The running copy's main window; `on_text` gets each handed-over text.
platform::WindowHandle main_window(const Application& application) {
  platform::register_window_class({application.window_class_name(), 0, platform::default_window_procedure});
  return platform::create_window(
      {application.window_class_name(), u"Cadenzo", platform::window_style::visible, {}, {}});
}

std::u16string text_of(platform::LParam lp) {
  const auto* data = reinterpret_cast<const platform::CopyData*>(lp);
  return std::u16string(static_cast<const char16_t*>(data->data), data->size / 2);
}

int collect(int count) {
  static int left = count;
  if (RunningInstance::show_running_instance_open_bracket(u"", u"Cadenzo") != InstanceCheck::alone) return 4;
  Application application(1, u"Cadenzo");
  const auto window = main_window(application);
  platform::set_window_procedure(window,
                                 [](platform::WindowHandle w, std::uint32_t id, platform::WParam wp,
                                    platform::LParam lp) -> platform::MessageResult {
                                   if (id == msg::copy_data) {
                                     std::ofstream(folder + "/received", std::ios::app | std::ios::binary)
                                         << platform::utf16_to_utf8(text_of(lp)) << "\n";
                                     if (--left == 0) platform::post_quit_message(0);
                                     return 1;
                                   }
                                   return platform::default_window_procedure(w, id, wp, lp);
                                 });
  RunningInstance::release_startup_lock();
  touch("ready");
  return run_loop(window);
}

int hold_lock() {
  platform::NamedMutex mutex;
  if (!mutex.open(u"PelmarkClass_Cadenzo") || !mutex.lock()) return 5;
  touch("locked");
  std::this_thread::sleep_for(std::chrono::seconds(20));
  return 0;
}

int serve(int hold_ms) {
  if (RunningInstance::show_running_instance_open_bracket(u"", u"Cadenzo") != InstanceCheck::alone)
    return 4;  // must be alone
  touch("locked");
  std::this_thread::sleep_for(std::chrono::milliseconds(hold_ms));
  Application application(1, u"Cadenzo");
  platform::register_window_class({application.window_class_name(), 0, platform::default_window_procedure});
  const auto window =
      platform::create_window({application.window_class_name(), u"Cadenzo", platform::window_style::visible, {}, {}});
  platform::set_window_procedure(
      window,
      [](platform::WindowHandle w, std::uint32_t id, platform::WParam wp,
         platform::LParam lp) -> platform::MessageResult {
        if (id == msg::copy_data) {
          const auto* data = reinterpret_cast<const platform::CopyData*>(lp);
          const std::u16string text(static_cast<const char16_t*>(data->data), data->size / 2);
          touch("received",
                std::to_string(data->id) + " " + std::to_string(data->size) + " " + platform::utf16_to_utf8(text));
          platform::post_quit_message(0);
          return 1;
        }
        return platform::default_window_procedure(w, id, wp, lp);
      });
  HandOverWatcher watcher;
  platform::set_window_observer(&watcher);
  RunningInstance::release_startup_lock();
  touch("ready");
  const int code = run_loop(window);
  platform::set_window_observer(nullptr);
  return code;
}

class ForegroundWatcher : public platform::WindowObserver {
 public:
  void on_foreground_changed(platform::WindowHandle) override {
    touch("foreground");
    platform::post_thread_message(ui_thread, msg::quit, 0, 0);
  }
  platform::ThreadId ui_thread = platform::current_thread_id();
};

int dialog() {
  platform::register_window_class({u"Dialog", 0, platform::default_window_procedure});
  const auto window = platform::create_window({u"Dialog", u"Cadenzo", platform::window_style::visible, {}, {}});
  ForegroundWatcher watcher;
  platform::set_window_observer(&watcher);
  touch("ready");
  platform::Message message;
  platform::set_timer(window, 99, 20000);
  while (platform::get_message(message)) {
    if (message.id == msg::quit) break;
    if (message.id == msg::timer) return 3;
    platform::dispatch_message(message);
  }
  platform::set_window_observer(nullptr);
  return 0;
}

int watch() {
  touch("ready");
  for (int i = 0; i < 1000; ++i) {
    get_log() << "watch tick " << i << "\n";
    std::uint32_t probe = 0;
    if (reg_read_dword(program_registry_key, u"Probe", probe) && probe == 7) {
      touch("seen");
      return 0;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 3;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  folder = argv[2];
  if (mode == "serve") return serve(argc > 3 ? std::atoi(argv[3]) : 0);
  if (mode == "dialog") return dialog();
  if (mode == "watch") return watch();
  if (mode == "collect") return collect(argc > 3 ? std::atoi(argv[3]) : 1);
  if (mode == "hold-lock") return hold_lock();
  return 2;
}
