#pragma once
// Text files: reading UTF-16LE (with the FF FE mark) or 8-bit text, and the sinks that
// write UTF-16LE files.
#include <cstdint>
#include <mutex>

#include "base/file_stream.h"
#include "base/text_sink.h"

namespace cadenzo {

// Reads from the current position to the end, at most `limit` bytes. A file of even
// length that starts with FF FE is UTF-16LE; anything else is 8-bit text. A short read
// gives empty text.
WString read_text_file(InputStream& stream, std::uint32_t limit = 0x7FFFFFFF);

// A whole text file's bytes as TextFileWriter writes them: the FF FE mark, then the
// code units as UTF-16LE.
std::string text_file_bytes(WStringView text);

// Writes code units as UTF-16LE; an empty file gets the FF FE mark first.
class TextFileWriter : public TextSink {
 public:
  TextFileWriter(WStringView path, int mode);
  void write(const char16_t* begin, const char16_t* end) override;
  void flush() override;
  bool is_open() const { return stream_.is_open(); }
  // True once any write came up short (a full disk, say).
  bool write_failed() const { return write_failed_; }
  void close() { stream_.close(); }

 private:
  FileStream stream_;
  bool write_failed_ = false;
};

// The log file: a truncating TextFileWriter whose writes and flushes are serialised,
// so any thread may log.
class LogFileWriter : public TextSink {
 public:
  explicit LogFileWriter(WStringView path) : writer_(path, FileStream::write_mode) {}
  void write(const char16_t* begin, const char16_t* end) override;
  void flush() override;
  // Closes the file; later writes do nothing.
  void close();

 private:
  std::mutex mutex_;  // guards writer_
  TextFileWriter writer_;
};

}  // namespace cadenzo
