#pragma once
// The desktop's files about the program (its menu entry, its AppStream metainfo) made
// from templates in every language the program ships, with the texts of its
// language files. A template line holding "@KEY@", KEY a language key, is written
// once with the English text and once more for each other language, marked as that
// format marks a translation:
//   Comment=@About_tagline@             Comment=..., then Comment[de]=... and so on
//   <p>@Metainfo_about@</p>             <p>...</p>, then <p xml:lang="de">...</p> ...
// A line is XML when it starts (after blanks) with "<"; texts are escaped for the
// format. "@NAME@" for a value given to the tool is replaced as it stands.
#include <map>
#include <string>
#include <vector>

namespace cadenzo::localize {

struct Language {
  std::string code;                          // "de", ...; empty for English
  std::map<std::string, std::string> texts;  // key -> text (UTF-8)
};

// The locale code of a shipped language file's name ("German" -> "de"); empty for
// English and for a name it does not know (check with knows_language).
std::string locale_code(const std::string& language_name);
bool knows_language(const std::string& language_name);

// The entries of a language file's UTF-8 source, read as the program reads them.
std::map<std::string, std::string> read_texts(const std::string& source);

// English first in `languages`. False with `error` naming the line for a key some
// language lacks, a text that cannot stand in the format, or an unknown "@NAME@".
bool localize_template(const std::string& text, const std::vector<Language>& languages,
                       const std::map<std::string, std::string>& values, std::string& out, std::string& error);

}  // namespace cadenzo::localize
