// What the desktop knows the program by: the menu entry offers every audio type the
// program's browser lists, and the entry and the metainfo are made in every language
// from templates (cadenzo-localize). The desktop's own validators run as tests of
// their own (see CMakeLists.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "platform/system/utf.h"
#include "support/host_file.h"
#include "tools/localize/localized_template.h"
#include "workflow/browser/browser_listing.h"

namespace cadenzo {
namespace {

namespace fs = std::filesystem;
using testing_support::read_host_file;

// The value of `key` in the desktop entry's group, or nothing.
std::optional<std::string> entry_value(const std::string& entry, const std::string& key) {
  // Returns the rest of the first line that starts with the key followed by =. So "Exec" does not
  // match "TryExec", and "Comment" does not match "Comment[de]". Lines are not checked for the
  // group they belong to.
  std::istringstream lines(entry);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  return std::nullopt;
}

// Splits a semicolon list and drops the empty items a trailing ; leaves: "a;b;" gives {a, b}.
std::set<std::string> split(const std::string& list) {
  std::set<std::string> items;
  std::istringstream in(list);
  for (std::string item; std::getline(in, item, ';');) {
    if (!item.empty()) items.insert(item);
  }
  return items;
}

const fs::path desktop_folder = CADENZO_DESKTOP_DIR;

TEST(DesktopEntry, OffersEveryTypeTheBrowserListsAndOpensOneFile) {
  const std::string entry = read_host_file(desktop_folder / "cadenzo.desktop");
  ASSERT_FALSE(entry.empty());
  EXPECT_EQ(entry_value(entry, "Exec"), "cadenzo %f");
  const std::set<std::string> offered = split(entry_value(entry, "MimeType").value_or(""));

  // The types the desktop gives a file by its name.
  const std::string globs = read_host_file("/usr/share/mime/globs2");
  ASSERT_FALSE(globs.empty()) << "shared-mime-info (a dependency of appstream) is not installed";
  std::map<std::string, std::set<std::string>> types_of;  // "*.ogg" -> types
  std::istringstream lines(globs);
  for (std::string line; std::getline(lines, line);) {
    // Lines in globs2 read weight:type:pattern, with optional further fields. So
    // "50:audio/ogg:*.ogg" adds audio/ogg under *.ogg. The pattern runs to the next colon or to
    // the end of the line.
    const auto first = line.find(':'), second = line.find(':', first + 1);
    // Comments, blank lines and lines with fewer than two colons are skipped.
    if (line.empty() || line[0] == '#' || second == std::string::npos) continue;
    types_of[line.substr(second + 1, line.find(':', second + 1) - second - 1)].insert(
        line.substr(first + 1, second - first - 1));
  }
  int listed = 0;
  for (const char* extension : {"mp3", "wav", "ogg",  "oga", "mpc", "mp+", "mpp", "flac", "opus", "m4a", "mp4",
                                "aac", "wma", "aiff", "aif", "au",  "mp2", "spx", "ape",  "wv",   "amr", "3gp"}) {
    // Extensions the browser does not list are skipped rather than failed. The count checked below
    // must reach at least four, so the loop cannot pass with nothing listed.
    if (!is_supported_audio_file(platform::utf8_to_utf16(std::string("song.") + extension))) continue;
    ++listed;
    // A pattern the globs do not know yields an empty set here, and the check below then fails.
    const auto& types = types_of["*." + std::string(extension)];
    // One offered type is enough, because a single pattern may map to several types.
    const bool any = std::any_of(types.begin(), types.end(), [&](const auto& t) { return offered.count(t) > 0; });
    EXPECT_TRUE(any) << "the menu entry offers none of the types of *." << extension;
  }
  EXPECT_GE(listed, 4);
}

TEST(DesktopEntry, HasItsTextsInEveryShippedLanguage) {
  const std::string entry = read_host_file(desktop_folder / "cadenzo.desktop");
  const std::string metainfo = read_host_file(desktop_folder / "cadenzo.metainfo.xml");
  // For each code, each key needs a Key[code]= line, and the metainfo needs a summary and a
  // caption tagged with that language.
  for (const char* code : {"de", "fr", "ru", "es"}) {
    for (const char* key : {"GenericName", "Comment", "Keywords"}) {
      EXPECT_TRUE(entry_value(entry, std::string(key) + "[" + code + "]")) << key << " " << code;
    }
    EXPECT_NE(metainfo.find("<summary xml:lang=\"" + std::string(code) + "\">"), std::string::npos) << code;
    EXPECT_NE(metainfo.find("<caption xml:lang=\"" + std::string(code) + "\">"), std::string::npos) << code;
  }
}

TEST(Localize, WritesEachTranslatedLineInEveryLanguage) {
  // The empty code holds the untranslated texts, written as Key=. Every other code adds a
  // Key[code]= line after it.
  const std::vector<localize::Language> languages{
      {"", {{"Tag", "Ringtones & more"}, {"Kw", "ring;tone;"}, {"Path", "C:\\x"}}},
      {"de", {{"Tag", "Klingelt\xc3\xb6ne <neu>"}, {"Kw", "Klingel;"}, {"Path", "D:\\y"}}},
  };
  struct Case {
    const char* line;
    const char* expected;
  };
  // The rows show the escaping. Backslashes are doubled in Key=value lines, while XML lines escape
  // &, < and > and carry xml:lang. @VERSION@ comes from the substitutions rather than from the
  // languages, and a lone @ in an address is left as it is.
  const Case cases[] = {
      {"Name=Cadenzo", "Name=Cadenzo\n"},
      {"Comment=@Tag@", "Comment=Ringtones & more\nComment[de]=Klingelt\xc3\xb6ne <neu>\n"},
      {"Keywords=@Kw@", "Keywords=ring;tone;\nKeywords[de]=Klingel;\n"},
      {"X-Path=@Path@", "X-Path=C:\\\\x\nX-Path[de]=D:\\\\y\n"},
      {"  <summary>@Tag@</summary>",
       "  <summary>Ringtones &amp; more</summary>\n  <summary xml:lang=\"de\">Klingelt\xc3\xb6ne "
       "&lt;neu&gt;</summary>\n"},
      {"<release version=\"@VERSION@\"/>", "<release version=\"1.24\"/>\n"},
      {"<email>me@example.org</email>", "<email>me@example.org</email>\n"},
  };
  for (const auto& c : cases) {
    std::string out, error;
    EXPECT_TRUE(localize::localize_template(c.line, languages, {{"VERSION", "1.24"}}, out, error)) << error;
    EXPECT_EQ(out, c.expected) << c.line;
  }
}

TEST(Localize, RefusesWhatWouldShipAnEntryWithoutItsTexts) {
  const std::vector<localize::Language> languages{{"", {{"Tag", "Ringtones"}, {"Two", "a\nb"}}},
                                                  {"de", {{"Two", "c"}}}};
  struct Case {
    const char* line;
    const char* error;
  };
  // Each error names the line of the template. The cases are: a text missing in one language (the
  // untranslated one is called English), a value holding a line break, and a translated text
  // placed in free running text.
  const Case cases[] = {
      {"Comment=@Tag@", "line 1: the de texts have no Tag"},
      {"X=1\nComment=@Missing@", "line 2: the English texts have no Missing"},
      {"Comment=@Two@", "line 1: Two holds a line break"},
      {"just @Tag@ here", "line 1: a translated text outside a Key=value line"},
  };
  for (const auto& c : cases) {
    std::string out, error;
    EXPECT_FALSE(localize::localize_template(c.line, languages, {}, out, error)) << c.line;
    EXPECT_EQ(error, c.error) << c.line;
  }
  // locale_code maps a language file's name to its code.
  EXPECT_EQ(localize::locale_code("Russian"), "ru");
  EXPECT_FALSE(localize::knows_language("Klingon"));
}

}  // namespace
}  // namespace cadenzo
