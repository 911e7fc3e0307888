/*
 * Runs the program from start to exit. It installs the controls and form automation, shows the
 * wait cursor and loads the default skin. If the skin passes its version check, it builds the main
 * form, restores its settings and runs it modally; otherwise it logs the skin's problem and shows
 * a message box. On both paths the hourglass goes and the start-up lock is released before the
 * modal loop or the box. Teardown releases the properties before the application.
 */
#include "app/startup.h"

#include <memory>

#include "app/running_instance.h"
#include "app/settings.h"
#include "app/shell_style.h"
#include "app/stopwatch.h"
#include "app/wait_cursor.h"
#include "base/device_quirks.h"
#include "base/log.h"
#include "controls/install_controls.h"
#include "conversion/target_file.h"
#include "platform/shell/message_box.h"
#include "platform/system/utf.h"
#include "skin/form_automation.h"
#include "skin/language.h"
#include "skin/properties.h"
#include "workflow/main_form/form_main.h"
#include "workflow/saving/ringtone_folder.h"

namespace cadenzo {

int run_program(InstanceHandle instance, WStringView command_line) {
  Stopwatch stopwatch;
  stopwatch.start();

  install_controls();
  install_form_automation();
  auto wait_cursor = std::make_unique<WaitCursor>();
  auto application = std::make_unique<Application>(instance, instance_name);

  const platform::Size screen = screen_info().size();
  auto properties = std::make_unique<Properties>(default_skin_path, screen, platform::Size{0, 0});
  int exit_code = 0;
  if (properties->check_version(skin_version, screen)) {
    get_log() << "==== pelmark::Properties properties " << stopwatch.lap() << "\n";
    // The shell style is applied as soon as the skin passes its check, before the language is
    // chosen or the main form is built.
    apply_shell_style(*properties);
    choose_language(*properties, product_display_name);
    get_log() << "==== load lang " << stopwatch.lap() << "\n";
    auto main_form = std::make_unique<FormMain>(*properties);
    // The saver keeps a raw pointer to the form, valid only until main_form.reset() below.
    main_form->set_settings_saver(
        [form = main_form.get()] { save_settings(*form, options_to_settings(form->ringtone_options())); });
    get_log() << "==== FormMain " << stopwatch.lap() << "\n";
    load_settings(*main_form);
    // The values come back in the order asked, so indices 0 to 3 are Format, Level, FadeIn and
    // FadeOut.
    const auto saving = load_settings_values({u"Format", u"Level", u"FadeIn", u"FadeOut"});
    main_form->set_ringtone_options(options_from_settings(saving[0], saving[1], saving[2], saving[3]));
    get_log() << "==== load_settings " << stopwatch.lap() << "\n";
    // A song named at the start opens once the form runs.
    main_form->open_request().take_command_line(command_line);
    // Saves killed before they were done may have left their temporary files.
    conversion::remove_leftover_temporaries(ringtone_folder());
    // Only now, with the form built, its settings loaded and leftovers removed, does the hourglass
    // go and the lock get released, just before the modal loop.
    wait_cursor.reset();
    RunningInstance::release_startup_lock();
    main_form->do_modal();
    // Once the loop ends, settings are saved with the options as the user left them, while the
    // form still exists.
    save_settings(*main_form, options_to_settings(main_form->ringtone_options()));
    main_form.reset();
  } else {
    // The logged reason is what the properties report for this skin version and screen.
    get_log() << "ERROR: run_program the skin " << default_skin_path
              << " cannot be used: " << platform::utf8_to_utf16(properties->impl().problem(skin_version, screen))
              << "\n";
    wait_cursor.reset();
    RunningInstance::release_startup_lock();
    platform::message_box({}, skin_failure_text, instance_name, platform::message_box_style::icon_exclamation);
    exit_code = skin_failure_exit_code;
  }
  // Released in reverse order of creation: the skin's properties, then the application.
  properties.reset();
  application.reset();
  return exit_code;
}

}  // namespace cadenzo
