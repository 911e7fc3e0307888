/*
 * Tests how a language file is picked from the program folder and loaded into the skin. The search
 * takes a choice stored in the registry first, then the device's language from the locale
 * variables, then english, then any .lng file, matching names regardless of case. The tests also
 * cover the language menu, switching from it, and refusing an unusable file with a reason while
 * English stands in. They also map locale identifiers to language names. The fixture gives each
 * test an empty program folder, a plain locale and no stored choice.
 */
#include "skin/language.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>

#include "base/host_path.h"
#include "base/ini_file.h"
#include "base/path_macros.h"
#include "base/registry_access.h"
#include "files/path_text.h"
#include "platform/registry/registry.h"
#include "platform/system/utf.h"
#include "skin/properties.h"
#include "skin/skin_test_support.h"

namespace cadenzo {
namespace {

using namespace std::string_literals;
// This is used to build the registry key under which the chosen language is stored.
constexpr WStringView display_name = u"XAMO Cadenzo";

// Language files live beside the program: here, in a program folder of the test's own.
class LanguageTest : public testing::Test {
 protected:
  void SetUp() override {
    // The folder under CADENZO_TEST_ROOT is wiped and made again, so only the files a test writes
    // are there.
    folder_ = std::filesystem::path(std::getenv("CADENZO_TEST_ROOT")) / "program";
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    set_app_folder(from_host_path(folder_.string()));
    // LC_ALL and LC_MESSAGES are cleared because they take precedence over LANG, and LANG=C gives
    // no device language, as the DeviceLanguage cases show.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "C", 1);
    // No language chosen before, whatever an earlier test chose.
    const auto key = split_registry_path(language_registry_key(display_name));
    platform::RegistryKey opened;
    if (platform::Registry::user().create_key(key->root, key->subkey, opened) == platform::RegistryStatus::success) {
      platform::Registry::user().delete_value(opened, u"Language");
    }
    // The device is set before the skin is built for a 240 by 320 screen.
    testing_support::use_device(platform::DeviceKind::pocket_pc, 240, 320, 96);
    skin_ =
        std::make_unique<Properties>(testing_support::test_skin_path(), platform::Size{240, 320}, platform::Size{0, 0});
  }
  void TearDown() override {
    set_app_folder(u"");
    // The program folder is reset before its files are removed.
    std::filesystem::remove_all(folder_);
  }
  void write(const std::string& name, const std::string& text) {
    // Binary mode writes the bytes exactly as given, which the UTF-16 and random files need.
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  // Every test file defines name, so its translation tells which file is loaded.
  WString current() const { return skin_->translate(u"name", u""); }

  std::filesystem::path folder_;
  std::unique_ptr<Properties> skin_;
};

TEST_F(LanguageTest, TheSearchGoesRegistryDeviceEnglishThenAnyFile) {
  write("english.lng", "name english\n");
  write("GERMAN.lng", "name german\n");
  write("zulu.lng", "name zulu\n");

  // Nothing chosen, no device language: english.
  ASSERT_TRUE(choose_language(*skin_, display_name));
  // With LANG=C there is no device language, so english.lng comes next.
  EXPECT_EQ(current(), u"english");

  // The device's language.
  setenv("LANG", "de_AT.UTF-8", 1);
  // de_AT maps to GERMAN, which is found as GERMAN.lng.
  ASSERT_TRUE(choose_language(*skin_, display_name));
  EXPECT_EQ(current(), u"german");

  // The user's choice first; a choice whose file is gone falls through.
  ASSERT_TRUE(reg_write_string(language_registry_key(display_name), u"Language", u"zulu"));
  // The stored zulu beats the device's German.
  ASSERT_TRUE(choose_language(*skin_, display_name));
  EXPECT_EQ(current(), u"zulu");
  ASSERT_TRUE(reg_write_string(language_registry_key(display_name), u"Language", u"removed"));
  // removed names no file, so the search falls through to the device's German.
  ASSERT_TRUE(choose_language(*skin_, display_name));
  EXPECT_EQ(current(), u"german");
}

// The device's file system ignores case; the desktop's does not. Files named as the
// program ships them are found by the capitals of the device language, by the lower
// case of "english" and of a stored choice, and listed whatever their extension's case.
TEST_F(LanguageTest, NamesMatchTheFilesWithoutRegardToCase) {
  write("English.lng", "name English\n");
  write("German.lng", "name German\n");
  write("Spanish.LNG", "name Spanish\n");

  ASSERT_TRUE(choose_language(*skin_, display_name));
  EXPECT_EQ(current(), u"English") << "the search's \"english\"";
  setenv("LANG", "de_DE.UTF-8", 1);
  ASSERT_TRUE(choose_language(*skin_, display_name));
  EXPECT_EQ(current(), u"German") << "the device's GERMAN";
  ASSERT_TRUE(reg_write_string(language_registry_key(display_name), u"Language", u"spanish"));
  ASSERT_TRUE(choose_language(*skin_, display_name));
  EXPECT_EQ(current(), u"Spanish") << "a stored choice in other letters";

  // Entries are sorted English, German, Spanish. The loaded Spanish is checked even though its
  // file's extension is in capitals.
  const auto entries = language_menu_entries(*skin_);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].command, u"Language#Spanish");
  EXPECT_TRUE(entries[2].checked);
  // Switching to the current language does nothing and returns false.
  EXPECT_FALSE(switch_language(*skin_, display_name, u"Language#Spanish")) << "already current";
  ASSERT_TRUE(switch_language(*skin_, display_name, u"Language#English"));
  EXPECT_EQ(current(), u"English");
}

TEST_F(LanguageTest, WithoutEnglishAnyLanguageFileWillDo) {
  write("zulu.lng", "name zulu\n");
  ASSERT_TRUE(choose_language(*skin_, display_name));
  EXPECT_EQ(current(), u"zulu");
  // The search found zulu but stored nothing, so reading the value fails.
  WString chosen;
  EXPECT_FALSE(reg_read_string(language_registry_key(display_name), u"Language", chosen))
      << "the search writes nothing";
}

TEST_F(LanguageTest, NoLanguageAtAllLeavesTheDefaults) {
  // With no file at all the search returns false and translations keep their defaults.
  EXPECT_FALSE(choose_language(*skin_, display_name));
  EXPECT_EQ(skin_->translate(u"name", u"default"), u"default");
}

TEST_F(LanguageTest, SwitchingLoadsRemembersAndIgnoresTheCurrentOne) {
  write("english.lng", "name english\n");
  write("russian.lng",
        "\xff\xfe"
        "n\0a\0m\0e\0 \0\x40\x04\x43\x04\x41\x04\n\0"s);
  ASSERT_TRUE(choose_language(*skin_, display_name));
  EXPECT_FALSE(switch_language(*skin_, display_name, u"Open")) << "not a language command";
  // The name after '#' is compared with the current language, so english, the current one, is
  // refused.
  EXPECT_FALSE(switch_language(*skin_, display_name, u"Language#english")) << "already current";
  EXPECT_FALSE(switch_language(*skin_, display_name, u"Language#klingon")) << "no such file";
  // The UTF-16 file loads, and the part after '#' is what gets stored as the choice.
  ASSERT_TRUE(switch_language(*skin_, display_name, u"Language#russian"));
  EXPECT_EQ(current(), u"\u0440\u0443\u0441");
  WString chosen;
  ASSERT_TRUE(reg_read_string(language_registry_key(display_name), u"Language", chosen));
  EXPECT_EQ(chosen, u"russian");
}

// Each entry is titled with the language's own name for itself, when its file gives one.
TEST_F(LanguageTest, TheMenuListsSortedLanguagesInTheirOwnWordsAndChecksTheCurrentOneWithoutCase) {
  write("English.lng", "name english\n");
  // With a single file there is nothing to choose, so the menu is empty.
  EXPECT_TRUE(language_menu_entries(*skin_).empty()) << "one language: no menu";
  write("deutsch.lng", "name deutsch\n");
  write("Russian.lng",
        "\xff\xfe"
        "L\0a\0n\0g\0u\0a\0g\0e\0_\0n\0a\0m\0e\0=\0\x20\x04\x43\x04\x41\x04\n\0"s);
  // English is loaded by path, so it is the entry to be checked.
  ASSERT_TRUE(skin_->load_language(u"%app_path%/English.lng"));
  const auto entries = language_menu_entries(*skin_);
  // The order is English, Russian, deutsch: capitals before lower case, as comparing code units
  // gives, not an order that ignores case.
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].command, u"Language#English");
  EXPECT_EQ(entries[0].title, u"English");
  EXPECT_TRUE(entries[0].checked);
  EXPECT_EQ(entries[1].command, u"Language#Russian");
  // The title comes from the file's Language_name entry, not from its file name.
  EXPECT_EQ(entries[1].title, u"\u0420\u0443\u0441");
  EXPECT_EQ(entries[2].command, u"Language#deutsch");
  EXPECT_EQ(entries[2].title, u"deutsch") << "no name of its own: the file's";
  EXPECT_FALSE(entries[2].checked);
}

// A language file that is there but cannot be used is reported with its reason, and
// English takes its place, not the next language in the search.
TEST_F(LanguageTest, AnUnusableLanguageFileIsReportedAndEnglishTakesItsPlace) {
  // A fixed seed makes the 2000 random bytes the same on every run.
  std::mt19937 random(11);
  std::string garbage(2000, '\0');
  for (char& c : garbage) c = static_cast<char>(random());
  const std::string utf16 =
      "\xff\xfe"
      "n\0a\0m\0e\0 \0g\0"s;
  // Each case writes German.lng its own way and gives the start of the reason expected for it.
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string reason;
  } cases[] = {
      {"garbage", [&](const std::string& name) { write(name, garbage); }, "not text (the control character U+"},
      {"a UTF-16 file cut in the middle of a character", [&](const std::string& name) { write(name, utf16 + "\x04"); },
       "not text (the control character U+0000 on line 1)"},
      {"a lone half of a surrogate pair", [&](const std::string& name) { write(name, utf16 + "\x00\xd8"s); },
       "not text (half of a surrogate pair, U+D800"},
      {"empty", [&](const std::string& name) { write(name, ""); }, "it holds no texts"},
      {"oversized",
       [&](const std::string& name) {
         write(name, "name huge\n");
         // The file is grown to one byte over the limit. The reason shows 8388609 bytes, so the
         // limit is 8388608, which is 8 × 1024 × 1024.
         std::filesystem::resize_file(folder_ / name, KeyValueTable::max_language_bytes + 1);
       },
       "larger than 8 MB (8388609 bytes)"},
  };
  write("English.lng", "name english\n");
  write("Deutsch.lng", "name deutsch\n");  // a usable language the search would reach next
  setenv("LANG", "de_DE.UTF-8", 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // German.lng is rewritten for each case, while English.lng and Deutsch.lng stay usable.
    c.make("German.lng");
    std::optional<RefusedLanguage> refused;
    // As the device's language, and as the user's choice, which comes before it.
    for (const bool chosen : {false, true}) {
      if (chosen) {
        ASSERT_TRUE(reg_write_string(language_registry_key(display_name), u"Language", u"Deutsch"));
      }
      // Deutsch is loaded before each search, so english showing afterwards proves the search
      // replaced it.
      ASSERT_TRUE(skin_->load_language(u"%app_path%/Deutsch.lng"));
      ASSERT_TRUE(choose_language(*skin_, display_name, &refused));
      // Without a stored choice, the device's German is refused and English stands in. With
      // Deutsch stored, Deutsch is used and German is never reached.
      EXPECT_EQ(current(), chosen ? u"deutsch" : u"english");
    }
    // The device's German is refused only when nothing chosen comes first.
    ASSERT_TRUE(reg_write_string(language_registry_key(display_name), u"Language", u"GERMAN"));
    // Now the stored choice itself names the unusable file, in capitals.
    ASSERT_TRUE(choose_language(*skin_, display_name, &refused));
    EXPECT_EQ(current(), u"english");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(files::file_part(refused->path), u"German.lng");
    // rfind at position 0 checks that the reason starts with the case's prefix.
    EXPECT_EQ(refused->reason.rfind(c.reason, 0), 0u) << refused->reason;
    const WString told = refused_language_text(*skin_, *refused, true);
    EXPECT_NE(told.find(u"German.lng cannot be used: " + platform::utf8_to_utf16(refused->reason) + u"."),
              WString::npos);
    EXPECT_NE(told.find(u"\nCadenzo is shown in English."), WString::npos);

    // From the menu: the language in use stays, and the refusal says why.
    ASSERT_TRUE(skin_->load_language(u"%app_path%/Deutsch.lng"));
    // Switching to the unusable file fails, the loaded Deutsch stays, and the stored choice is not
    // replaced.
    EXPECT_FALSE(switch_language(*skin_, display_name, u"Language#German", &refused));
    EXPECT_EQ(current(), u"deutsch");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->reason.rfind(c.reason, 0), 0u) << refused->reason;
    WString stored;
    ASSERT_TRUE(reg_read_string(language_registry_key(display_name), u"Language", stored));
    EXPECT_EQ(stored, u"GERMAN") << "a refused choice is not remembered";
    // The stored value is replaced, so the next case does not start with GERMAN chosen.
    ASSERT_TRUE(reg_write_string(language_registry_key(display_name), u"Language", u""));
  }
  std::optional<RefusedLanguage> refused;
  // fr_FR gives a device language with no file here, so the search moves on and leaves the fresh
  // optional empty.
  setenv("LANG", "fr_FR.UTF-8", 1);
  ASSERT_TRUE(choose_language(*skin_, display_name, &refused));
  EXPECT_FALSE(refused) << "a language without a file is no refusal";
}

TEST(DeviceLanguage, FromTheLocaleSettings) {
  // C, POSIX and identifiers without a mapping give an empty name; sr_RS and hr_HR map to the same
  // one.
  const std::pair<const char*, const char16_t*> cases[] = {
      {"en_US.UTF-8", u"ENGLISH"},
      {"ru_RU", u"RUSSIAN"},
      {"uk_UA.UTF-8", u"UKRAINIAN"},
      {"zh_CN", u"CHINESE"},
      {"C", u""},
      {"POSIX", u""},
      {"xx_YY", u""},
      {"fo_FO", u"FAEROESE"},
      {"cy_GB", u"WELSH"},
      {"kok_IN", u"KONKANI"},
      {"si_LK", u"SINHALESE"},
      // One identifier, one name.
      {"sr_RS", u"CROATIAN"},
      {"hr_HR", u"CROATIAN"},
  };
  unsetenv("LC_ALL");
  unsetenv("LC_MESSAGES");
  for (const auto& [locale, name] : cases) {
    setenv("LANG", locale, 1);
    EXPECT_EQ(device_language_name(), name) << locale;
  }
  // LC_MESSAGES outranks LANG; it is cleared again so later tests see only LANG.
  setenv("LC_MESSAGES", "de_DE", 1);
  EXPECT_EQ(device_language_name(), u"GERMAN") << "messages before the general setting";
  unsetenv("LC_MESSAGES");
}

}  // namespace
}  // namespace cadenzo
