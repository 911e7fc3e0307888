/*
 * Defers a message box about an unreadable settings file through a timer, then shows it over the
 * owner with the translated notice followed by the old file's display path, under the program's
 * translated name.
 */
#include "app/damaged_settings_notice.h"

#include "base/log.h"
#include "files/display_path.h"
#include "platform/shell/message_box.h"
#include "skin/properties.h"

namespace cadenzo {

DamagedSettingsNotice::DamagedSettingsNotice(const Properties& properties, platform::WindowHandle owner,
                                             WString kept_as)
    : properties_(properties), owner_(owner), kept_as_(std::move(kept_as)), timer_(*this) {
  // A zero delay still hands the box to the scheduler rather than showing it inside the
  // constructor, so it appears once the message loop runs.
  timer_.start(0);
}

void DamagedSettingsNotice::on_timer(Timer&) {
  get_log() << "DamagedSettingsNotice shown kept_as=" << kept_as_ << "\n";
  platform::message_box(
      owner_, properties_.translate(u"Settings_not_read", u"Settings_not_read") + u"\n" + files::display_path(kept_as_),
      properties_.translate(u"skin_ProgramName", u"Cadenzo"), platform::message_box_style::icon_exclamation);
}

}  // namespace cadenzo
