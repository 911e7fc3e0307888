/*
 * Writes encoded bytes to a file. Appended chunks collect in a 16 KB buffer and go to the file
 * when it fills or the writer closes. A chunk with a file offset goes to write_over, which writes
 * the buffer out, overwrites bytes already written (counted from start_) and seeks back to the
 * end. After the first failure, ok_ stays false and later data is ignored, while error_ keeps the
 * first cause. close and close_as each finish the file once.
 */
#include "audio/encoder/file_writer_mp3.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/host_path.h"
#include "base/log.h"

namespace cadenzo {

FileWriterMP3::FileWriterMP3(WStringView path, bool update_mode) : path_(path), update_mode_(update_mode) {
  LockGuard guard(sink_lock());
  if (update_mode_) {
    if (file_.open(path, FileStream::update_mode)) {
      // In update mode both counters start at the old length, so offsets and total_ count from
      // where this stream begins.
      total_ = start_ = file_.size();
      file_.seek(total_);
    }
  } else {
    file_.open(path, FileStream::write_mode);
  }
  // fail takes its cause from the errno the open left.
  if (!file_.is_open()) fail("FileWriterMP3");
}

FileWriterMP3::FileWriterMP3(WStringView folder, Unnamed) : update_mode_(false), unnamed_(true) {
  LockGuard guard(sink_lock());
  // Not every file system makes unnamed files; the caller has other ways, so no error is logged.
  if (!file_.open_unnamed(folder)) {
    ok_ = false;
    error_ = WriteError::from_errno(errno);
  }
}

FileWriterMP3::~FileWriterMP3() { close(); }

bool FileWriterMP3::close_as(WStringView path) {
  LockGuard guard(sink_lock());
  // Only an unnamed file can be named, and only once.
  if (closed_ || !unnamed_) return false;
  closed_ = true;
  if (ok_ && fill_ > 0) write(buffer_.data(), fill_, "close_as");
  fill_ = 0;
  if (ok_ && !(file_.flush() && file_.link_as(path))) fail("close_as");
  file_.close();
  return ok_;
}

bool FileWriterMP3::is_ok() {
  LockGuard guard(sink_lock());
  return ok_;
}

std::uint64_t FileWriterMP3::bytes_written() {
  LockGuard guard(sink_lock());
  return total_;
}

WriteError FileWriterMP3::error() {
  LockGuard guard(sink_lock());
  return error_;
}

void FileWriterMP3::fail(const char* operation) {
  // A write that stored nothing without an error is the file system being full.
  const int error_number = errno != 0 ? errno : ENOSPC;
  ok_ = false;
  // A later failure never replaces the first cause.
  if (!error_.failed()) error_ = WriteError::from_errno(error_number);
  get_log() << "ERROR: FileWriterMP3::" << operation << " error=" << error_number << "\n";
}

bool FileWriterMP3::write(const std::uint8_t* bytes, std::uint32_t size, const char* operation) {
  errno = 0;
  if (file_.write(bytes, size) != size) fail(operation);
  return ok_;
}

void FileWriterMP3::write_over(const AudioChunk& chunk) {
  const std::uint32_t k = chunk.data.length();
  const std::uint64_t at = start_ + static_cast<std::uint64_t>(chunk.file_offset);
  // Only bytes already in the stream are written over; the file does not grow.
  if (at + k > total_) {
    get_log() << "ERROR: FileWriterMP3::write_over offset=" << chunk.file_offset << " beyond the stream\n";
    return;
  }
  if (fill_ > 0 && !write(buffer_.data(), fill_, "write_over")) return;
  fill_ = 0;
  // The end is remembered so that later appends continue there.
  const std::uint64_t end = file_.tell();
  if (!file_.seek(at)) {
    fail("write_over seek");
    return;
  }
  if (write(chunk.data.data(), k, "write_over") && !file_.seek(end)) fail("write_over seek");
}

void FileWriterMP3::on_data(const AudioChunk& chunk) {
  LockGuard guard(sink_lock());
  const std::uint32_t k = chunk.data.length();
  if (!ok_ || closed_ || k == 0) return;
  if (chunk.file_offset >= 0) {
    write_over(chunk);
    return;
  }
  // Counted before the write, so a failed write still counts as accepted.
  total_ += k;
  // e.g. fill_ 16000 and 1000 new bytes exceed 16384, so the buffer is written out first, keeping
  // the bytes in order.
  if (fill_ + k > buffer_size) {
    if (!write(buffer_.data(), fill_, "on_data1")) return;
    fill_ = 0;
  }
  if (k <= buffer_size) {
    std::memcpy(buffer_.data() + fill_, chunk.data.data(), k);
    fill_ += k;
  } else {
    // A chunk larger than the buffer always writes the buffer out first, then goes to the file
    // directly.
    write(chunk.data.data(), k, "on_data2");
  }
}

bool FileWriterMP3::close() {
  LockGuard guard(sink_lock());
  if (closed_) return ok_;
  closed_ = true;
  if (ok_ && fill_ > 0) write(buffer_.data(), fill_, "close");
  fill_ = 0;
  // Cleared so that a failed flush reports its own errno, or ENOSPC.
  errno = 0;
  if (ok_ && file_.is_open() && !file_.flush()) fail("close");
  // The size is read before closing, while the file is still open.
  const bool empty = !update_mode_ && !unnamed_ && file_.is_open() && file_.size() == 0;
  file_.close();
  // Only an ordinary file is ours to remove; a device written to stays.
  std::error_code ignored;
  const std::string host = to_host_path(path_);
  if (empty && std::filesystem::is_regular_file(host, ignored)) std::filesystem::remove(host, ignored);
  return ok_;
}

}  // namespace cadenzo
