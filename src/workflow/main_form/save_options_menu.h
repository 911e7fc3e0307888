#pragma once
// The save panel's menu of how the ring tone is made: "Format" (MP3, iPhone (M4R), Ogg
// Vorbis), "Level" (Peak, Even loudness), "Fade in" and "Fade out" (Off, 0.5 s, 1 s,
// 2 s), each a submenu with the current choice checked. Keeps the choice; the settings
// file stores it. UI thread.
#include <utility>
#include <vector>

#include "conversion/ringtone_options.h"
#include "skin/menu_model.h"

namespace cadenzo {

class Properties;

class SaveOptionsMenu {
 public:
  // The four submenus, appended to `menu` in the language of `skin`.
  void fill(const Properties& skin, MenuItem& menu) const;
  // A choice from those submenus changes the options; false for any other command.
  bool take_command(WStringView command);

  const conversion::RingtoneOptions& options() const { return options_; }
  void set_options(const conversion::RingtoneOptions& options) { options_ = options; }

 private:
  conversion::RingtoneOptions options_;
};

// The options as the settings file keeps them ("Format", "Level", "FadeIn", "FadeOut"),
// and back; a value that is missing or not one the menus offer keeps the default.
std::vector<std::pair<WStringView, WString>> options_to_settings(const conversion::RingtoneOptions& options);
conversion::RingtoneOptions options_from_settings(WStringView format, WStringView level, WStringView fade_in,
                                                  WStringView fade_out);

}  // namespace cadenzo
