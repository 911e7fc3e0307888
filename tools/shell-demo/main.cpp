// shell-demo: the device shell alone. Stacked windows with text in several fonts and a
// masked blit, a menu bar (classic on --device=pocketpc, soft keys otherwise) with a
// drop-down, popup menus with a submenu, message boxes, the native edit box and the
// title-bar OK button. Runs in a desktop window, or headless with --headless or
// --script FILE (see the README for keys and scripts).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "demo_menus.h"
#include "demo_windows.h"
#include "platform/display/display_session.h"
#include "platform/shell/done_button.h"
#include "platform/system/device_profile.h"
#include "platform/window/focus.h"
#include "platform/window/message_queue.h"
#include "platform/window/virtual_keys.h"
#include "platform/window/window.h"

using namespace cadenzo;
using namespace cadenzo::platform;

namespace {

// Commands and keys of all demo windows end up here.
MessageResult on_message(WindowHandle window, std::uint32_t id, WParam wparam, LParam lparam) {
  if (id == msg::command) {
    const auto command = static_cast<std::uint32_t>(wparam & 0xFFFF);
    if (command == command_id::ok) {
      post_quit_message(0);  // the title-bar OK button
      return 0;
    }
    shell_demo::run_demo_command(window, command);
    return 0;
  }
  if (id == msg::key_down) {
    if (wparam == vk::letter_a + ('P' - 'A')) shell_demo::run_demo_command(window, shell_demo::command::popup);
    if (wparam == vk::letter_a + ('Q' - 'A')) shell_demo::run_demo_command(window, shell_demo::command::question);
    return 0;
  }
  return default_window_procedure(window, id, wparam, lparam);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  if (!configure_device_profile(args, error)) {
    std::fprintf(stderr, "shell-demo: %s\n", error.c_str());
    return 2;
  }
  const bool scripted = std::any_of(args.begin(), args.end(), [](const std::string& arg) {
    return arg == "--script" || arg.rfind("--script=", 0) == 0;
  });
  auto display = DisplaySession::start(args, error, "Cadenzo shell demo");
  if (!error.empty() || !display) {
    std::fprintf(stderr, "shell-demo: %s\n",
                 error.empty() ? "no display: use --headless or --script FILE" : error.c_str());
    return scripted && !error.empty() ? DisplaySession::script_failed_exit_code : 2;
  }
  shell_demo::register_demo_templates();
  const auto windows = shell_demo::create_demo_windows(on_message);
  for (auto window : {windows.main, windows.notes, windows.palette}) shell_demo::create_demo_bar(window);
  set_done_button(windows.main, done_button::show);
  std::printf("shell-demo ready\n");
  std::fflush(stdout);
  Message message;
  while (get_message(message)) dispatch_message(message);
  for (auto window : {windows.palette, windows.notes, windows.main}) destroy_window(window);
  return display->finish(0);
}
