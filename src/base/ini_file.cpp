#include "base/ini_file.h"

#include <unistd.h>

#include <cstdio>

#include "base/host_path.h"
#include "base/log.h"
#include "base/text_file.h"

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

bool KeyValueTable::load(WStringView path) {
  FileStream stream(path, FileStream::read_mode);
  if (!stream.is_open()) return false;
  entries_ = parse_key_values(read_text_file(stream));
  return true;
}

const WString* KeyValueTable::find(WStringView key) const {
  auto it = entries_.find(WString(key));
  return it == entries_.end() ? nullptr : &it->second;
}

WString IniFile::get(WStringView key, WStringView fallback) {
  if (!table_) {
    FileStream stream(path_, FileStream::read_mode);
    table_ = stream.is_open() ? parse_key_values(read_text_file(stream)) : KeyValueMap{};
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

bool IniFile::save() {
  if (!writing_) return true;
  writing_ = false;
  const WString temporary = path_ + u".tmp" + render_int64(getpid());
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
