#pragma once
// Flat key/value text files: the settings file and the language files. One entry a
// line: the key, then "=" or white space, then the value to the end of the line; no
// sections, no comments; the last line of a key wins.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/wide_string.h"

namespace cadenzo {

using KeyValueMap = std::map<WString, WString>;  // ordinal order

// Parses the whole text; an empty key (a line starting with "=") is ignored.
KeyValueMap parse_key_values(WStringView text);

// A table loaded from a file; a failed load keeps the previous contents.
class KeyValueTable {
 public:
  // False (keeping the table) when the file cannot be read, holds more than
  // `max_bytes`, is not text (a control character other than tab and the line ends, or
  // half of a surrogate pair) or holds no entry; `problem`, when given, says which in
  // a few words ("larger than 8 MB (9000000 bytes)"). A refusal is logged.
  bool load(WStringView path, std::uint64_t max_bytes = max_language_bytes, std::string* problem = nullptr);
  // No language file comes near this.
  static constexpr std::uint64_t max_language_bytes = 8 * 1024 * 1024;
  const WString* find(WStringView key) const;
  const KeyValueMap& entries() const { return entries_; }
  void clear() { entries_.clear(); }

 private:
  KeyValueMap entries_;
};

// One settings file. Writing collects the values set and, when the object dies (or on
// save), puts the file's lines with those values in a temporary file that then
// replaces the old file in one step, so a crash never leaves a half-written or empty
// settings file. A value set replaces its key's line where it stood; every other line
// (keys of other versions or programs, a person's notes) is written back as it was,
// and new keys follow at the end. Nothing is written unless a value was set.
class IniFile {
 public:
  explicit IniFile(WStringView path) : path_(path) {}
  ~IniFile() { save(); }
  IniFile(const IniFile&) = delete;
  IniFile& operator=(const IniFile&) = delete;

  // The stored value, or `fallback` when the key is absent or its value is empty.
  WString get(WStringView key, WStringView fallback);
  // An empty value, a value of exactly one space, or one holding a control character
  // (a line break would end it) writes nothing of its own and leaves the key out.
  void set(WStringView key, WStringView value);
  // Writes what was set; true when there was nothing to write or it was written.
  // Never writes over a refused file (see refused()): false, and the file is kept.
  bool save();

  // The file is there but cannot be used: larger than max_bytes, not text (it holds
  // control characters, as binary data does), or not readable. It reads as empty.
  bool refused();

  // A larger file is refused (and logged): settings are a few lines.
  static constexpr std::uint64_t max_bytes = 1024 * 1024;

 private:
  struct Contents {
    bool refused = false;
    WString text;  // empty when there is no file
  };
  Contents read_file();
  // Temporary files of writers killed before their rename; once per object.
  void remove_leftovers();

  WString path_;
  bool swept_ = false;
  std::vector<std::pair<WString, WString>> assigned_;  // in order of the first set; empty value: left out
  bool writing_ = false;
  std::optional<Contents> contents_;
  std::optional<KeyValueMap> table_;
};

}  // namespace cadenzo
