#include "app/startup.h"

#include <memory>

#include "app/stopwatch.h"
#include "app/wait_cursor.h"
#include "base/log.h"
#include "platform/shell/message_box.h"

namespace cadenzo {

namespace {

constexpr WStringView instance_name = u"Cadenzo";

// Loads "%app_path%/skins/default/default.skin" and checks its version tag. The skin
// engine plugs in here; until it does there is nothing that could draw a form.
bool load_default_skin() {
  get_log() << "ERROR: run_program no skin engine in this build\n";
  return false;
}

}  // namespace

int run_program(InstanceHandle instance, WStringView command_line) {
  Stopwatch stopwatch;
  stopwatch.start();
  if (Application::show_running_instance_open_bracket(command_line, instance_name)) return 0;

  auto wait_cursor = std::make_unique<WaitCursor>();
  auto application = std::make_unique<Application>(instance, instance_name);

  int exit_code = 0;
  if (load_default_skin()) {
    get_log() << "==== pelmark::Properties properties " << stopwatch.lap() << "\n";
    wait_cursor.reset();
    Application::release_startup_lock();
  } else {
    wait_cursor.reset();
    Application::release_startup_lock();
    platform::message_box({}, u"Skin failed to load, because memory is low", instance_name,
                          platform::message_box_style::icon_exclamation);
    exit_code = skin_failure_exit_code;
  }
  application.reset();
  return exit_code;
}

}  // namespace cadenzo
