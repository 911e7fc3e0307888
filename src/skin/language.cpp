#include "skin/language.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "base/ini_file.h"
#include "base/registry_access.h"
#include "files/folder_listing.h"
#include "files/path_text.h"
#include "skin/properties.h"

namespace cadenzo {

namespace {

constexpr WStringView app_folder = u"%app_path%";
constexpr WStringView command_prefix = u"Language#";

class LanguageFiles : public files::FolderListener {
 public:
  bool on_file(const WString& path) override {
    paths.push_back(path);
    return true;
  }
  bool on_folder(const WString&) override { return true; }
  std::vector<WString> paths;
};

// "*.lng" directly in the program's folder, in the order the system gives them; the
// pattern ignores case, so "Spanish.LNG" is one too.
std::vector<WString> list_language_files() {
  LanguageFiles listener;
  // No sub-folder matches "do_not_search": only the folder itself is listed.
  files::list_folder(listener, app_folder, u"*.lng", u"do_not_search", false);
  return listener.paths;
}

// The file of a language: "<name>.lng" beside the program, its name matched without
// regard to case, as the device's file system does ("ENGLISH" finds "English.lng" on
// the desktop too). A spelling that matches exactly is taken first; without any, the
// exact spelling is returned, which then does not open.
WString language_file(WStringView name) {
  const WString exact = WString(app_folder) + u"/" + WString(name) + u".lng";
  if (name.empty()) return exact;
  const WString wanted = to_lower(name);
  WString found;
  for (const auto& path : list_language_files()) {
    const WString file_name = files::base_name(path);
    if (file_name == name) return path;
    if (found.empty() && to_lower(file_name) == wanted) found = path;
  }
  return found.empty() ? exact : found;
}

// The language part of a locale name ("de_AT.UTF-8" -> "de").
std::string locale_language() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !*value) continue;
    std::string text = value;
    text = text.substr(0, text.find_first_of("_.@"));
    return text == "C" || text == "POSIX" ? std::string() : text;
  }
  return {};
}

}  // namespace

WString language_registry_key(WStringView display_name) {
  return WString(program_registry_key) + u"\\" + WString(display_name);
}

WString device_language_name() {
  static const std::map<std::string, const char16_t*> names{
      {"ar", u"ARABIC"},     {"bg", u"BULGARIAN"},  {"ca", u"CATALAN"},    {"zh", u"CHINESE"},    {"cs", u"CZECH"},
      {"da", u"DANISH"},     {"de", u"GERMAN"},     {"el", u"GREEK"},      {"en", u"ENGLISH"},    {"es", u"SPANISH"},
      {"fi", u"FINNISH"},    {"fr", u"FRENCH"},     {"he", u"HEBREW"},     {"hu", u"HUNGARIAN"},  {"is", u"ICELANDIC"},
      {"it", u"ITALIAN"},    {"ja", u"JAPANESE"},   {"ko", u"KOREAN"},     {"nl", u"DUTCH"},      {"nb", u"NORWEGIAN"},
      {"nn", u"NORWEGIAN"},  {"no", u"NORWEGIAN"},  {"pl", u"POLISH"},     {"pt", u"PORTUGUESE"}, {"ro", u"ROMANIAN"},
      {"ru", u"RUSSIAN"},    {"hr", u"CROATIAN"},   {"sr", u"CROATIAN"},   {"bs", u"CROATIAN"},   {"sk", u"SLOVAK"},
      {"sq", u"ALBANIAN"},  // Serbian, Croatian and Bosnian share one identifier, whose name is Croatian
      {"sv", u"SWEDISH"},    {"th", u"THAI"},       {"tr", u"TURKISH"},    {"ur", u"URDU"},       {"id", u"INDONESIAN"},
      {"uk", u"UKRAINIAN"},  {"be", u"BELARUSIAN"}, {"sl", u"SLOVENIAN"},  {"et", u"ESTONIAN"},   {"lv", u"LATVIAN"},
      {"lt", u"LITHUANIAN"}, {"fa", u"FARSI"},      {"vi", u"VIETNAMESE"}, {"hy", u"ARMENIAN"},   {"az", u"AZERI"},
      {"eu", u"BASQUE"},     {"mk", u"MACEDONIAN"}, {"af", u"AFRIKAANS"},  {"ka", u"GEORGIAN"},   {"hi", u"HINDI"},
      {"ms", u"MALAY"},      {"kk", u"KAZAK"},      {"sw", u"SWAHILI"},    {"uz", u"UZBEK"},      {"tt", u"TATAR"},
      {"bn", u"BENGALI"},    {"pa", u"PUNJABI"},    {"gu", u"GUJARATI"},   {"ta", u"TAMIL"},      {"te", u"TELUGU"},
      {"kn", u"KANNADA"},    {"mr", u"MARATHI"},    {"gl", u"GALICIAN"},   {"fo", u"FAEROESE"},   {"ky", u"KYRGYZ"},
      {"ml", u"MALAYALAM"},  {"or", u"ORIYA"},      {"as", u"ASSAMESE"},   {"sa", u"SANSKRIT"},   {"mn", u"MONGOLIAN"},
      {"kok", u"KONKANI"},   {"ne", u"NEPALI"},     {"mt", u"MALTESE"},    {"ga", u"IRISH"},      {"cy", u"WELSH"},
      {"km", u"KHMER"},      {"lo", u"LAO"},        {"si", u"SINHALESE"},  {"tg", u"TAJIK"},      {"tk", u"TURKMEN"},
  };
  auto it = names.find(locale_language());
  return it == names.end() ? WString() : WString(it->second);
}

bool choose_language(Properties& properties, WStringView display_name) {
  WString chosen;
  reg_read_string(language_registry_key(display_name), u"Language", chosen);
  if (properties.load_language(language_file(chosen))) return true;
  if (properties.load_language(language_file(device_language_name()))) return true;
  if (properties.load_language(language_file(u"english"))) return true;
  for (const auto& path : list_language_files()) {
    if (properties.load_language(path)) return true;
  }
  return false;
}

bool switch_language(Properties& properties, WStringView display_name, WStringView command) {
  if (command.substr(0, command_prefix.size()) != command_prefix) return false;
  const WString name(command.substr(command_prefix.size()));
  const WString path = language_file(name);
  if (path == properties.language_path()) return false;
  if (!properties.load_language(path)) return false;
  reg_write_string(language_registry_key(display_name), u"Language", name);
  return true;
}

std::vector<LanguageMenuEntry> language_menu_entries(const Properties& properties) {
  std::vector<WString> paths = list_language_files();
  std::sort(paths.begin(), paths.end());
  std::vector<LanguageMenuEntry> entries;
  if (paths.size() < 2) return entries;
  const WString current = to_lower(files::base_name(properties.language_path()));
  for (const auto& path : paths) {
    const WString name = files::base_name(path);
    // Each language by its own name ("Deutsch"), which a reader of it finds; the file's
    // name where the file gives none.
    KeyValueTable texts;
    const WString* own_name = texts.load(path) ? texts.find(u"Language_name") : nullptr;
    entries.push_back(
        {WString(command_prefix) + name, own_name && !own_name->empty() ? *own_name : name, to_lower(name) == current});
  }
  return entries;
}

}  // namespace cadenzo
