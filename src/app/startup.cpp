#include "app/startup.h"

#include <memory>

#include "app/stopwatch.h"
#include "app/wait_cursor.h"
#include "base/device_quirks.h"
#include "base/log.h"
#include "controls/install_controls.h"
#include "platform/shell/message_box.h"
#include "skin/form_automation.h"
#include "skin/language.h"
#include "skin/properties.h"

namespace cadenzo {

namespace {

constexpr WStringView instance_name = u"Cadenzo";
constexpr WStringView display_name = u"XAMO Cadenzo";
constexpr WStringView default_skin = u"%app_path%/skins/default/default.skin";
constexpr WStringView skin_version = u"Cadenzo_1.1";

platform::Size screen_size() {
  const ScreenInfo info = screen_info();
  return {info.width, info.height};
}

}  // namespace

int run_program(InstanceHandle instance, WStringView command_line) {
  Stopwatch stopwatch;
  stopwatch.start();
  if (Application::show_running_instance_open_bracket(command_line, instance_name)) return 0;

  install_controls();
  install_form_automation();
  auto wait_cursor = std::make_unique<WaitCursor>();
  auto application = std::make_unique<Application>(instance, instance_name);

  auto properties = std::make_unique<Properties>(default_skin, screen_size(), platform::Size{0, 0});
  int exit_code = 0;
  if (properties->check_version(skin_version, screen_size())) {
    get_log() << "==== pelmark::Properties properties " << stopwatch.lap() << "\n";
    choose_language(*properties, display_name);
    get_log() << "==== load lang " << stopwatch.lap() << "\n";
    // The main form, its settings and its modal loop come here.
    get_log() << "ERROR: run_program this build has no main form\n";
    exit_code = skin_failure_exit_code;
    wait_cursor.reset();
    Application::release_startup_lock();
  } else {
    wait_cursor.reset();
    Application::release_startup_lock();
    platform::message_box({}, u"Skin failed to load, because memory is low", instance_name,
                          platform::message_box_style::icon_exclamation);
    exit_code = skin_failure_exit_code;
  }
  properties.reset();
  application.reset();
  return exit_code;
}

}  // namespace cadenzo
