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
      total_ = start_ = file_.size();
      file_.seek(total_);
    }
  } else {
    file_.open(path, FileStream::write_mode);
  }
  if (!file_.is_open()) {
    get_log() << "ERROR: FileWriterMP3::FileWriterMP3 error=" << errno << "\n";
    ok_ = false;
  }
}

FileWriterMP3::FileWriterMP3(WStringView folder, Unnamed) : update_mode_(false), unnamed_(true) {
  LockGuard guard(sink_lock());
  ok_ = file_.open_unnamed(folder);
}

FileWriterMP3::~FileWriterMP3() { close(); }

bool FileWriterMP3::close_as(WStringView path) {
  LockGuard guard(sink_lock());
  if (closed_ || !unnamed_) return false;
  closed_ = true;
  if (ok_ && fill_ > 0) write(buffer_.data(), fill_, "close_as");
  fill_ = 0;
  ok_ = ok_ && file_.flush() && file_.link_as(path);
  if (!ok_) get_log() << "FileWriterMP3::close_as error=" << errno << "\n";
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

bool FileWriterMP3::write(const std::uint8_t* bytes, std::uint32_t size, const char* operation) {
  errno = 0;
  ok_ = file_.write(bytes, size) == size;
  if (!ok_) get_log() << "FileWriterMP3::" << operation << " error=" << (errno ? errno : ENOSPC) << "\n";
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
  const std::uint64_t end = file_.tell();
  if (!file_.seek(at) || !write(chunk.data.data(), k, "write_over") || !file_.seek(end)) ok_ = false;
}

void FileWriterMP3::on_data(const AudioChunk& chunk) {
  LockGuard guard(sink_lock());
  const std::uint32_t k = chunk.data.length();
  if (!ok_ || closed_ || k == 0) return;
  if (chunk.file_offset >= 0) {
    write_over(chunk);
    return;
  }
  total_ += k;
  if (fill_ + k > buffer_size) {
    if (!write(buffer_.data(), fill_, "on_data1")) return;
    fill_ = 0;
  }
  if (k <= buffer_size) {
    std::memcpy(buffer_.data() + fill_, chunk.data.data(), k);
    fill_ += k;
  } else {
    write(chunk.data.data(), k, "on_data2");
  }
}

bool FileWriterMP3::close() {
  LockGuard guard(sink_lock());
  if (closed_) return ok_;
  closed_ = true;
  if (ok_ && fill_ > 0) write(buffer_.data(), fill_, "close");
  fill_ = 0;
  if (ok_ && file_.is_open() && !file_.flush()) {
    get_log() << "FileWriterMP3::close error=" << errno << "\n";
    ok_ = false;
  }
  const bool empty = !update_mode_ && !unnamed_ && file_.is_open() && file_.size() == 0;
  file_.close();
  // Only an ordinary file is ours to remove; a device written to stays.
  std::error_code ignored;
  const std::string host = to_host_path(path_);
  if (empty && std::filesystem::is_regular_file(host, ignored)) std::filesystem::remove(host, ignored);
  return ok_;
}

}  // namespace cadenzo
