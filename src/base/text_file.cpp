/*
 * Reads text files as UTF-16LE when they carry the FF FE mark and as 8-bit text otherwise, and
 * writes UTF-16LE with that mark; LogFileWriter wraps a TextFileWriter behind a mutex so the log
 * can be written from any thread.
 */
#include "base/text_file.h"

#include <algorithm>
#include <vector>

namespace cadenzo {

WString read_text_file(InputStream& stream, std::uint32_t limit) {
  if (!stream.is_open()) return {};
  const std::uint64_t size = stream.size();
  const std::uint64_t position = stream.tell();
  const std::uint64_t available = size > position ? size - position : 0;
  const std::uint32_t r = static_cast<std::uint32_t>(std::min<std::uint64_t>(available, limit));
  std::vector<char> bytes(r);
  auto as_8_bit = [&](size_t count) { return to_wide(std::string_view(bytes.data(), count)); };

  // An odd length or fewer than two bytes cannot be marked UTF-16LE, so all of it is read as 8-bit
  // text, even when it starts with FF FE.
  if (r % 2 == 1 || r < 2) {
    return stream.read(bytes.data(), r) == r ? as_8_bit(r) : WString();
  }
  const std::uint32_t head = stream.read(bytes.data(), 2);
  if (head < 2) return {};
  const std::uint32_t tail = stream.read(bytes.data() + 2, r - 2);
  const bool marked = static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE;
  // When the rest comes up short, unmarked text keeps just its first two bytes, while marked text
  // gives nothing.
  if (tail != r - 2) return marked ? WString() : as_8_bit(2);
  if (!marked) return as_8_bit(r);
  // Six bytes FF FE 41 00 42 00 give two units, 0x0041 and 0x0042, each low byte first; exactly FF
  // FE gives empty text.
  WString text((r - 2) / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    text[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 + 2 * i]) |
                                    (static_cast<unsigned char>(bytes[3 + 2 * i]) << 8));
  }
  return text;
}

namespace {

void append_utf16le(std::string& bytes, WStringView text) {
  for (const char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
}

}  // namespace

std::string text_file_bytes(WStringView text) {
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + 2 * text.size());
  append_utf16le(bytes, text);
  return bytes;
}

TextFileWriter::TextFileWriter(WStringView path, int mode) : stream_(path, mode) {
  // The mark goes only into an empty file, so reopening a file that already holds text does not
  // add a second mark.
  if (stream_.is_open() && stream_.size() == 0) {
    const unsigned char mark[2] = {0xFF, 0xFE};
    write_failed_ = stream_.write(mark, 2) != 2;
  }
}

void TextFileWriter::write(const char16_t* begin, const char16_t* end) {
  if (begin >= end || !stream_.is_open()) return;
  std::string bytes;
  bytes.reserve(2 * static_cast<size_t>(end - begin));
  append_utf16le(bytes, WStringView(begin, static_cast<size_t>(end - begin)));
  // One write per call; a short one sets write_failed_, which nothing resets.
  if (stream_.write(bytes.data(), static_cast<std::uint32_t>(bytes.size())) != bytes.size()) write_failed_ = true;
}

void TextFileWriter::flush() { stream_.flush(); }

void LogFileWriter::write(const char16_t* begin, const char16_t* end) {
  std::lock_guard lock(mutex_);
  writer_.write(begin, end);
}

void LogFileWriter::flush() {
  std::lock_guard lock(mutex_);
  writer_.flush();
}

void LogFileWriter::close() {
  // Closing under the same mutex means no write is halfway through when the file closes.
  std::lock_guard lock(mutex_);
  writer_.close();
}

}  // namespace cadenzo
