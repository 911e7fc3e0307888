/*
 * Builds the save panel's four submenus, with ids that encode each choice, and reads those ids
 * back into the ring-tone options. It also turns the options into settings strings and back. Menu
 * ids and settings use the same text forms: the format's extension, the level's name and a fade's
 * whole milliseconds. So one set of parsers (format_named, level_named, offered_fade) serves both.
 * A value that does not parse leaves the current or default option in place.
 */
#include "workflow/main_form/save_options_menu.h"

#include <cmath>
#include <string>

#include "skin/properties.h"

namespace cadenzo {
namespace {

using conversion::Level;
using conversion::RingtoneOptions;

// These arrays set the order the choices appear in their submenus.
constexpr OutputFormat formats[] = {OutputFormat::mp3, OutputFormat::m4r, OutputFormat::ogg};
constexpr Level levels[] = {Level::peak, Level::loudness};

// Menu commands: "SaveFormat_m4r", "SaveLevel_loudness", "SaveFadeIn_500" (milliseconds).
constexpr WStringView format_command = u"SaveFormat_";
constexpr WStringView level_command = u"SaveLevel_";
constexpr WStringView fade_in_command = u"SaveFadeIn_";
constexpr WStringView fade_out_command = u"SaveFadeOut_";

WString format_text(const Properties& skin, OutputFormat format) {
  switch (format) {
    case OutputFormat::m4r: return skin.translate(u"Format_M4R", u"Format_M4R");
    case OutputFormat::ogg: return skin.translate(u"Format_Ogg", u"Format_Ogg");
    case OutputFormat::mp3: break;
  }
  return skin.translate(u"Format_MP3", u"Format_MP3");
}

WString level_text(const Properties& skin, Level level) {
  return level == Level::loudness ? skin.translate(u"Level_loudness", u"Level_loudness")
                                  : skin.translate(u"Level_peak", u"Level_peak");
}

WString fade_text(const Properties& skin, double seconds) {
  // Only the offered values have texts of their own; any other value, 0 included, shows the "off"
  // text.
  if (seconds == 0.5) return skin.translate(u"Fade_500", u"Fade_500");
  if (seconds == 1) return skin.translate(u"Fade_1000", u"Fade_1000");
  if (seconds == 2) return skin.translate(u"Fade_2000", u"Fade_2000");
  return skin.translate(u"Fade_off", u"Fade_off");
}

// Rounds to the nearest millisecond: 0.5 gives "500", and 2 gives "2000".
WString milliseconds_text(double seconds) { return to_wide(std::to_string(std::lround(seconds * 1000))); }

// A fade the menus offer, from its milliseconds; nothing for any other text.
std::optional<double> offered_fade(WStringView milliseconds) {
  for (const double choice : conversion::fade_choices) {
    // Text is compared, not numbers, so "500" matches 0.5 but "0500" or "500.0" match nothing.
    if (milliseconds == milliseconds_text(choice)) return choice;
  }
  return std::nullopt;
}

bool take_prefixed(WStringView command, WStringView prefix, WStringView& rest) {
  // For a command shorter than the prefix, substr yields the whole command, which cannot equal the
  // prefix, so no length check is needed.
  if (command.substr(0, prefix.size()) != prefix) return false;
  rest = command.substr(prefix.size());
  return true;
}

MenuItem choice(WString id, WString text, bool checked) {
  MenuItem item;
  item.id = std::move(id);
  item.text = std::move(text);
  item.checked = checked;
  return item;
}

MenuItem fade_submenu(const Properties& skin, WStringView id, WString text, WStringView command, double current) {
  MenuItem submenu;
  submenu.id = WString(id);
  submenu.text = std::move(text);
  for (const double seconds : conversion::fade_choices) {
    // An id such as "SaveFadeIn_500" is checked when its choice equals the current fade.
    submenu.children.push_back(
        choice(WString(command) + milliseconds_text(seconds), fade_text(skin, seconds), seconds == current));
  }
  return submenu;
}

}  // namespace

void SaveOptionsMenu::fill(const Properties& skin, MenuItem& menu) const {
  MenuItem format;
  format.id = u"Format";
  format.text = skin.translate(u"Format", u"Format");
  for (const OutputFormat f : formats) {
    format.children.push_back(
        choice(WString(format_command) + WString(extension_of(f)), format_text(skin, f), f == options_.format));
  }
  menu.children.push_back(std::move(format));

  MenuItem level;
  level.id = u"Level";
  level.text = skin.translate(u"Level", u"Level");
  for (const Level l : levels) {
    level.children.push_back(
        choice(WString(level_command) + WString(conversion::level_name(l)), level_text(skin, l), l == options_.level));
  }
  menu.children.push_back(std::move(level));

  menu.children.push_back(
      fade_submenu(skin, u"Fade_in", skin.translate(u"Fade_in", u"Fade_in"), fade_in_command, options_.fade_in));
  menu.children.push_back(
      fade_submenu(skin, u"Fade_out", skin.translate(u"Fade_out", u"Fade_out"), fade_out_command, options_.fade_out));
}

bool SaveOptionsMenu::take_command(WStringView command) {
  WStringView rest;
  if (take_prefixed(command, format_command, rest)) {
    // A known prefix with an unknown value still returns true: the command belongs to this menu
    // and is consumed, but the options stay as they were.
    if (const auto format = format_named(rest)) options_.format = *format;
    return true;
  }
  if (take_prefixed(command, level_command, rest)) {
    if (const auto level = conversion::level_named(rest)) options_.level = *level;
    return true;
  }
  // The fade-in prefix is tried first; only when it fails is the fade-out prefix tried, and
  // `fade_in` then picks which field the value goes to.
  const bool fade_in = take_prefixed(command, fade_in_command, rest);
  if (fade_in || take_prefixed(command, fade_out_command, rest)) {
    if (const auto seconds = offered_fade(rest)) (fade_in ? options_.fade_in : options_.fade_out) = *seconds;
    return true;
  }
  return false;
}

std::vector<std::pair<WStringView, WString>> options_to_settings(const RingtoneOptions& options) {
  // The values are written in the same text forms take_command reads, so options_from_settings
  // turns them back into the same options.
  return {{u"Format", WString(extension_of(options.format))},
          {u"Level", WString(conversion::level_name(options.level))},
          {u"FadeIn", milliseconds_text(options.fade_in)},
          {u"FadeOut", milliseconds_text(options.fade_out)}};
}

RingtoneOptions options_from_settings(WStringView format, WStringView level, WStringView fade_in,
                                      WStringView fade_out) {
  // Starts from the default options; each field is replaced only when its text parses.
  RingtoneOptions options;
  if (const auto f = format_named(format)) options.format = *f;
  if (const auto l = conversion::level_named(level)) options.level = *l;
  if (const auto seconds = offered_fade(fade_in)) options.fade_in = *seconds;
  if (const auto seconds = offered_fade(fade_out)) options.fade_out = *seconds;
  return options;
}

}  // namespace cadenzo
