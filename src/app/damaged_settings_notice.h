#pragma once
// Tells the person, once the main form runs, that their settings file could not be
// read and where the old file now is (see set_aside_damaged_settings).
#include "base/wide_string.h"
#include "platform/window/types.h"
#include "scheduler/timer.h"

namespace cadenzo {

class Properties;

class DamagedSettingsNotice : public TimerListener {
 public:
  // Shows a box over `owner` at the first turn of the message loop; `kept_as` is the
  // old file's device path. The properties must outlive this.
  DamagedSettingsNotice(const Properties& properties, platform::WindowHandle owner, WString kept_as);

  void on_timer(Timer& timer) override;

 private:
  const Properties& properties_;
  platform::WindowHandle owner_;
  WString kept_as_;
  Timer timer_;
};

}  // namespace cadenzo
