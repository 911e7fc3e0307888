/*
 * Checks the menu that picks the ringtone's save options, and how those options go to and from
 * four stored setting strings. take_command returns true for commands of the menu's kinds and
 * changes the options only for values the menus offer; options() then shows the accepted choices.
 * options_to_settings gives name and value pairs starting with Format, and options_from_settings
 * turns the four values back into the same options. In the cases below, unknown or malformed
 * stored values give default options.
 */
#include "workflow/main_form/save_options_menu.h"

#include <gtest/gtest.h>

namespace cadenzo {
namespace {

using conversion::Level;
using conversion::RingtoneOptions;

// Compares format, level and both fades only; the third field, -14 in every expectation here, is
// not compared.
bool same(const RingtoneOptions& a, const RingtoneOptions& b) {
  return a.format == b.format && a.level == b.level && a.fade_in == b.fade_in && a.fade_out == b.fade_out;
}

TEST(SaveOptionsMenu, ChoicesChangeTheOptionsAndOtherCommandsPass) {
  SaveOptionsMenu menu;
  for (const WStringView command : {u"SaveFormat_m4r", u"SaveLevel_loudness", u"SaveFadeIn_500", u"SaveFadeOut_2000"}) {
    EXPECT_TRUE(menu.take_command(command));
  }
  // Fades are commanded in milliseconds and kept in seconds: SaveFadeIn_500 gives 0.5 and
  // SaveFadeOut_2000 gives 2.
  EXPECT_TRUE(same(menu.options(), {OutputFormat::m4r, Level::loudness, -14, 0.5, 2}));
  // A choice the menus never offer changes nothing; a command of another kind is not the menu's.
  EXPECT_TRUE(menu.take_command(u"SaveFadeIn_700"));
  EXPECT_TRUE(menu.take_command(u"SaveFormat_wav"));
  EXPECT_FALSE(menu.take_command(u"Save"));
  EXPECT_FALSE(menu.take_command(u"Format"));
  EXPECT_TRUE(same(menu.options(), {OutputFormat::m4r, Level::loudness, -14, 0.5, 2}));
}

TEST(SaveOptionsMenu, TheSettingsFileKeepsTheChoiceAndUnknownValuesKeepTheDefaults) {
  const RingtoneOptions chosen{OutputFormat::ogg, Level::loudness, -14, 1, 0.5};
  const auto values = options_to_settings(chosen);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[0].first, u"Format");
  EXPECT_TRUE(
      same(options_from_settings(values[0].second, values[1].second, values[2].second, values[3].second), chosen));
  struct Case {
    const char* what;
    WStringView format, level, fade_in, fade_out;
    RingtoneOptions expected;
  } cases[] = {
      {"nothing stored", u"", u"", u"", u"", {}},
      {"letter case does not matter",
       u"M4R",
       u"Loudness",
       u"2000",
       u"0",
       {OutputFormat::m4r, Level::loudness, -14, 2, 0}},
      {"values no menu offers", u"wav", u"loud", u"700", u"-1000", {}},
      {"not numbers", u"mp3", u"peak", u"1 s", u"1e3", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(same(options_from_settings(c.format, c.level, c.fade_in, c.fade_out), c.expected));
  }
}

}  // namespace
}  // namespace cadenzo
