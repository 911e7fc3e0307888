/*
 * Fills a template's "@NAME@" placeholders and repeats every line that used a language key once
 * for each further language, marked as that language's version. localize_template splits the
 * template into lines and calls a line XML when its first non-blank character is '<'. It passes
 * each line to substitute with English (languages.front()). Only when a language text was inserted
 * does it substitute again for every other language and have marked add xml:lang or "[code]".
 * read_texts, locale_code and knows_language help the caller build the Language list from language
 * files.
 */
#include "tools/localize/localized_template.h"

#include "base/ini_file.h"
#include "platform/system/utf.h"

namespace cadenzo::localize {

namespace {

// Pairs a language file's stem with its locale code; English has the empty code, which is how
// English is told apart elsewhere.
struct LanguageName {
  const char* name;
  const char* code;
};
// The only names locale_code and knows_language accept, matched exactly and case-sensitively.
constexpr LanguageName language_names[] = {
    {"English", ""}, {"German", "de"}, {"French", "fr"}, {"Russian", "ru"}, {"Spanish", "es"},
};

bool is_key_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '\'';
}

// For XML the four characters that could break markup or an attribute become entities, "a<b & c"
// giving "a&lt;b &amp; c"; in a Key=value line only a backslash is doubled, "a\b" becoming "a\\b".
std::string escaped(const std::string& text, bool xml) {
  std::string out;
  for (char c : text) {
    if (xml) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
      }
    } else {
      if (c == '\\') out += '\\';
      out += c;
    }
  }
  return out;
}

// The line with every "@NAME@" replaced; `language` null for a line of values only.
// `localised` tells whether a language key was among them.
bool substitute(const std::string& line, const Language* language, const std::map<std::string, std::string>& values,
                bool xml, std::string& out, bool& localised, std::string& error) {
  // Both outputs are reset, so `localised` is true only if this call inserted a language text.
  out.clear();
  localised = false;
  // Trace of "x@Key@y": at i=1 the scan stops at end=5, line[5] is '@', the name is "Key", and i
  // moves to 6.
  for (std::size_t i = 0; i < line.size();) {
    std::size_t end = i + 1;
    if (line[i] == '@') {
      while (end < line.size() && is_key_char(line[end])) ++end;
    }
    // Copied literally: a non-'@' character, "@@" (empty name), a '@' with no closing '@', or a
    // name ended by a non-key character; only that one character is copied, so in "x@ @Key@"
    // scanning retries at the next '@'.
    if (line[i] != '@' || end == i + 1 || end >= line.size() || line[end] != '@') {
      out += line[i++];
      continue;
    }
    const std::string name = line.substr(i + 1, end - i - 1);
    // A value given to the tool wins over a language key of the same name and is inserted without
    // escaping.
    if (const auto value = values.find(name); value != values.end()) {
      out += value->second;
    } else if (language) {
      const auto text = language->texts.find(name);
      if (text == language->texts.end()) {
        // English has no code, so its name is spelled out in the message.
        error = "the " + (language->code.empty() ? std::string("English") : language->code) + " texts have no " + name;
        return false;
      }
      // A Key=value line cannot carry a line break, so such a text is refused; XML texts may hold
      // one.
      if (!xml && text->second.find_first_of("\r\n") != std::string::npos) {
        error = name + " holds a line break";
        return false;
      }
      out += escaped(text->second, xml);
      // This is what makes the caller repeat the line per language; values alone never set it.
      localised = true;
    } else {
      error = "nothing is known as @" + name + "@";
      return false;
    }
    // Resume after the closing '@'.
    i = end + 1;
  }
  return true;
}

// The line marked as the translation into `code`.
std::string marked(const std::string& line, const std::string& code, bool xml) {
  // The attribute goes after the first element name, which ends at '>', ' ' or '/': "<p>x</p>"
  // becomes "<p xml:lang=\"de\">x</p>".
  if (xml) {
    const std::size_t open = line.find('<');
    std::size_t name_end = open + 1;
    while (name_end < line.size() && line[name_end] != '>' && line[name_end] != ' ' && line[name_end] != '/') {
      ++name_end;
    }
    return line.substr(0, name_end) + " xml:lang=\"" + code + "\"" + line.substr(name_end);
  }
  // The code goes before the first '=': "Comment=Hallo" becomes "Comment[de]=Hallo"; the caller
  // has checked that an '=' exists.
  const std::size_t equals = line.find('=');
  return line.substr(0, equals) + "[" + code + "]" + line.substr(equals);
}

}  // namespace

// English and unknown names both give "", so callers tell them apart with knows_language.
std::string locale_code(const std::string& language_name) {
  for (const auto& known : language_names) {
    if (language_name == known.name) return known.code;
  }
  return {};
}

bool knows_language(const std::string& language_name) {
  for (const auto& known : language_names) {
    if (language_name == known.name) return true;
  }
  return false;
}

// The source is decoded to UTF-16 for parse_key_values, then keys and values go back to UTF-8; a
// key yielded twice keeps its later value.
std::map<std::string, std::string> read_texts(const std::string& source) {
  std::map<std::string, std::string> texts;
  for (const auto& [key, value] : parse_key_values(platform::utf8_to_utf16(source))) {
    texts[platform::utf16_to_utf8(key)] = platform::utf16_to_utf8(value);
  }
  return texts;
}

bool localize_template(const std::string& text, const std::vector<Language>& languages,
                       const std::map<std::string, std::string>& values, std::string& out, std::string& error) {
  out.clear();
  std::size_t start = 0;
  // `number` counts from 1 for messages; a trailing "\n" yields no extra empty line, and every
  // output line ends in "\n" even when the template's last did not.
  for (int number = 1; start < text.size(); ++number) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t first = line.find_first_not_of(" \t");
    // A blank line is not XML, so it takes the Key=value rules.
    const bool xml = first != std::string::npos && line[first] == '<';
    // Every failure, including substitute's own message passed back in, comes out as "line N:
    // why".
    const auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    std::string done;
    bool localised = false;
    // Checked inside the loop, so an empty template with no languages still succeeds with empty
    // output.
    if (languages.empty()) return fail("no languages");
    // The English line is written as it is, without a mark.
    if (!substitute(line, &languages.front(), values, xml, done, localised, error)) return fail(error);
    out += done + "\n";
    // A line without language keys appears exactly once.
    if (!localised) continue;
    // Outside XML, marked needs an '=' to place "[code]".
    if (!xml && line.find('=') == std::string::npos) return fail("a translated text outside a Key=value line");
    // Each further language adds one line after the English one, in list order; a key missing from
    // any of them fails the template.
    for (std::size_t i = 1; i < languages.size(); ++i) {
      if (!substitute(line, &languages[i], values, xml, done, localised, error)) return fail(error);
      out += marked(done, languages[i].code, xml) + "\n";
    }
  }
  return true;
}

}  // namespace cadenzo::localize
