#include "base/ini_file.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <utility>

#include "base/host_path.h"
#include "base/log.h"
#include "base/text_file.h"
#include "platform/system/leftover_files.h"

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
// is larger (a refusal is logged under `who`).
std::optional<WString> read_small_text_file(WStringView path, std::uint64_t max_bytes, const char* who) {
  FileStream stream(path, FileStream::read_mode);
  if (!stream.is_open()) return std::nullopt;
  if (stream.size() > max_bytes) {
    get_log() << "ERROR: " << who << " too large path=" << path << " size=" << static_cast<std::int64_t>(stream.size())
              << " limit=" << static_cast<std::int64_t>(max_bytes) << "\n";
    return std::nullopt;
  }
  return read_text_file(stream, static_cast<std::uint32_t>(max_bytes));
}

}  // namespace

bool KeyValueTable::load(WStringView path, std::uint64_t max_bytes) {
  auto text = read_small_text_file(path, max_bytes, "KeyValueTable::load");
  if (!text) return false;
  entries_ = parse_key_values(*text);
  return true;
}

const WString* KeyValueTable::find(WStringView key) const {
  auto it = entries_.find(WString(key));
  return it == entries_.end() ? nullptr : &it->second;
}

WString IniFile::get(WStringView key, WStringView fallback) {
  if (!table_) {
    remove_leftovers();
    const auto text = read_small_text_file(path_, max_bytes, "IniFile::get");
    table_ = text ? parse_key_values(*text) : KeyValueMap{};
  }
  auto it = table_->find(WString(key));
  if (it == table_->end() || it->second.empty()) return WString(fallback);
  return it->second;
}

void IniFile::set(WStringView key, WStringView value) {
  if (value.empty() || value == u" ") return;
  table_.reset();
  writing_ = true;
  pending_ += key;
  pending_ += u' ';
  pending_ += value;
  pending_ += u'\n';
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
  remove_leftovers();
  const WString temporary = path_ + u".tmp" + render_int64(getpid());
  platform::TemporaryFileGuard guard(to_host_path(temporary));
  bool ok;
  {
    TextFileWriter writer(temporary, FileStream::write_mode);
    writer << pending_;
    writer.flush();
    ok = writer.is_open() && !writer.write_failed();
  }
  ok = ok && std::rename(to_host_path(temporary).c_str(), to_host_path(path_).c_str()) == 0;
  if (!ok) {
    std::remove(to_host_path(temporary).c_str());
    get_log() << "ERROR: IniFile::save failed path=" << path_ << "\n";
  }
  pending_.clear();
  return ok;
}

}  // namespace cadenzo
