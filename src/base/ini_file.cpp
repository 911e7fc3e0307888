#include "base/ini_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "base/host_path.h"
#include "base/log.h"
#include "base/text_file.h"
#include "platform/system/leftover_files.h"
#include "platform/system/replace_file.h"
#include "platform/system/utf.h"

namespace cadenzo {

namespace {
bool is_line_end(char16_t c) { return c == u'\n' || c == u'\r'; }
}  // namespace

KeyValueMap parse_key_values(WStringView text) {
  KeyValueMap table;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    while (i < n && is_space(text[i])) ++i;
    if (i >= n) break;
    const size_t key_start = i;
    while (i < n && !is_space(text[i]) && text[i] != u'=') ++i;
    const WStringView key = text.substr(key_start, i - key_start);
    if (i < n && text[i] == u'=') {
      ++i;
    } else {
      while (i < n && is_space(text[i]) && !is_line_end(text[i])) ++i;
    }
    const size_t value_start = i;
    while (i < n && !is_line_end(text[i])) ++i;
    if (!key.empty()) table[WString(key)] = WString(text.substr(value_start, i - value_start));
  }
  return table;
}

namespace {

// The whole text of a file of at most `max_bytes`; nothing when it cannot be opened or
// is larger (a refusal is logged under `who`, and said in `problem` when given).
std::optional<WString> read_small_text_file(WStringView path, std::uint64_t max_bytes, const char* who,
                                            std::string* problem = nullptr) {
  FileStream stream(path, FileStream::read_mode);
  if (!stream.is_open()) {
    if (problem) *problem = "cannot open the file";
    return std::nullopt;
  }
  if (stream.size() > max_bytes) {
    get_log() << "ERROR: " << who << " too large path=" << path << " size=" << static_cast<std::int64_t>(stream.size())
              << " limit=" << static_cast<std::int64_t>(max_bytes) << "\n";
    if (problem) {
      *problem = "larger than " + std::to_string(max_bytes >> 20) + " MB (" + std::to_string(stream.size()) + " bytes)";
    }
    return std::nullopt;
  }
  return read_text_file(stream, static_cast<std::uint32_t>(max_bytes));
}

// Why the text cannot be a table of texts (binary data, a broken UTF-16 file read as
// 8-bit text); empty when it can.
std::string text_problem(WStringView text) {
  std::size_t line = 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\n') ++line;
    const bool control = (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0x7F;
    const bool paired =
        platform::is_high_surrogate(c) && i + 1 < text.size() && platform::is_low_surrogate(text[i + 1]);
    if (control || (platform::is_surrogate(c) && !paired)) {
      char code[8];
      std::snprintf(code, sizeof code, "%04X", static_cast<unsigned>(c));
      const char* what = control ? "the control character U+" : "half of a surrogate pair, U+";
      return std::string("not text (") + what + code + " on line " + std::to_string(line) + ")";
    }
    if (paired) ++i;
  }
  return {};
}

}  // namespace

bool KeyValueTable::load(WStringView path, std::uint64_t max_bytes, std::string* problem) {
  std::string why;
  auto text = read_small_text_file(path, max_bytes, "KeyValueTable::load", &why);
  if (text) why = text_problem(*text);
  KeyValueMap entries;
  if (why.empty()) {
    entries = parse_key_values(*text);
    if (entries.empty()) why = "it holds no texts";
  }
  if (!why.empty()) {
    if (text) {
      get_log() << "ERROR: KeyValueTable::load refused path=" << path << ": " << platform::utf8_to_utf16(why) << "\n";
    }
    if (problem) *problem = std::move(why);
    return false;
  }
  entries_ = std::move(entries);
  return true;
}

const WString* KeyValueTable::find(WStringView key) const {
  auto it = entries_.find(WString(key));
  return it == entries_.end() ? nullptr : &it->second;
}

namespace {

// Settings are lines of text: in a file, a control character other than a tab or a line
// end is binary data; in a value, a line end too would break its line.
bool holds_control_character(WStringView text, bool line_ends_allowed) {
  return std::any_of(text.begin(), text.end(), [&](char16_t c) {
    return (c < 0x20 && c != u'\t' && !(line_ends_allowed && is_line_end(c))) || c == 0x7F;
  });
}

// The key of one line, as parse_key_values reads it.
WStringView key_of_line(WStringView line) {
  std::size_t start = 0;
  while (start < line.size() && is_space(line[start])) ++start;
  std::size_t end = start;
  while (end < line.size() && !is_space(line[end]) && line[end] != u'=') ++end;
  return line.substr(start, end - start);
}

// The old text's lines with each assigned key's first line replaced (its later lines
// dropped: the last one would win), every other line as it was, and the keys that had
// no line at the end. An empty value takes its key out.
WString merge_lines(WStringView old_text, const std::vector<std::pair<WString, WString>>& assigned) {
  WString out;
  std::vector<bool> placed(assigned.size(), false);
  const auto put = [&](std::size_t index) {
    const auto& [key, value] = assigned[index];
    if (!placed[index] && !value.empty()) out += key + u" " + value + u"\n";
    placed[index] = true;
  };
  std::size_t i = 0;
  while (i < old_text.size()) {
    std::size_t end = i;
    while (end < old_text.size() && !is_line_end(old_text[end])) ++end;
    const WStringView line = old_text.substr(i, end - i);
    i = end + (end < old_text.size() ? 1 : 0);
    if (end < old_text.size() && old_text[end] == u'\r' && i < old_text.size() && old_text[i] == u'\n') ++i;
    const WStringView key = key_of_line(line);
    const auto match = std::find_if(assigned.begin(), assigned.end(),
                                    [&](const auto& entry) { return !key.empty() && entry.first == key; });
    if (match == assigned.end()) {
      out += line;
      out += u'\n';
    } else {
      put(static_cast<std::size_t>(match - assigned.begin()));
    }
  }
  for (std::size_t index = 0; index < assigned.size(); ++index) put(index);
  return out;
}

}  // namespace

IniFile::Contents IniFile::read_file() {
  remove_leftovers();
  Contents contents;
  std::error_code error;
  if (!std::filesystem::exists(to_host_path(path_), error)) return contents;
  auto text = read_small_text_file(path_, max_bytes, "IniFile");
  // A crash can leave a file's last block as zeros after its lines: those lines still count.
  while (text && !text->empty() && text->back() == u'\0') text->pop_back();
  if (!text) {
    // Too large (logged) or not readable.
    get_log() << "ERROR: IniFile refused path=" << path_ << "\n";
    contents.refused = true;
  } else if (holds_control_character(*text, true)) {
    get_log() << "ERROR: IniFile refused path=" << path_ << " holds binary data\n";
    contents.refused = true;
  } else {
    contents.text = std::move(*text);
  }
  return contents;
}

bool IniFile::refused() {
  if (!contents_) contents_ = read_file();
  return contents_->refused;
}

WString IniFile::get(WStringView key, WStringView fallback) {
  if (!table_) {
    if (!contents_) contents_ = read_file();
    table_ = parse_key_values(contents_->text);
  }
  auto it = table_->find(WString(key));
  if (it == table_->end() || it->second.empty()) return WString(fallback);
  return it->second;
}

void IniFile::set(WStringView key, WStringView value) {
  const bool breaking = holds_control_character(value, false);
  if (breaking) get_log() << "ERROR: IniFile::set a control character left out key=" << key << "\n";
  const bool written = !value.empty() && value != u" " && !breaking;
  auto entry = std::find_if(assigned_.begin(), assigned_.end(), [&](const auto& e) { return e.first == key; });
  if (entry == assigned_.end()) entry = assigned_.insert(assigned_.end(), {WString(key), WString()});
  entry->second = written ? WString(value) : WString();
  writing_ = writing_ || written;
}

void IniFile::remove_leftovers() {
  if (std::exchange(swept_, true)) return;
  const std::filesystem::path file(to_host_path(path_));
  platform::remove_leftover_files(file.parent_path(),
                                  [prefix = file.filename().string() + ".tmp"](std::string_view name) {
                                    return platform::pid_after_prefix(name, prefix);
                                  });
}

bool IniFile::save() {
  if (!writing_) return true;
  writing_ = false;
  // The newest file: another copy of the program may have written it meanwhile.
  const Contents now = read_file();
  contents_.reset();
  table_.reset();
  const auto assigned = std::exchange(assigned_, {});
  if (now.refused) {
    get_log() << "ERROR: IniFile::save not written over a file that cannot be read path=" << path_ << "\n";
    return false;
  }
  // A terminating signal takes the temporary file with it; the old file stays.
  const platform::ReplaceResult written = platform::replace_file(
      to_host_path(path_), text_file_bytes(merge_lines(now.text, assigned)),
      {.temporary_suffix = ".tmp" + std::to_string(getpid()), .mode = 0644, .remove_on_signal = true});
  if (!written) {
    get_log() << "ERROR: IniFile::save failed path=" << path_
              << " error=" << (written.interrupted ? "interrupted" : std::strerror(written.error)) << "\n";
  }
  return static_cast<bool>(written);
}

}  // namespace cadenzo
