#include "audio/readers/file_reader_mp3.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include "base/log.h"

namespace cadenzo {

FileReaderMP3::FileReaderMP3(WStringView path) {
  LockGuard guard(reader_lock_);
  ok_ = open(path);
}

bool FileReaderMP3::open(WStringView path) {
  if (!file_.open(path, FileStream::read_mode)) return false;
  const std::uint64_t size = file_.size();
  if (size > std::numeric_limits<std::uint32_t>::max()) return false;
  file_size_ = static_cast<std::uint32_t>(size);
  if (file_size_ == 0) return true;
  if (!confirm_stream()) return false;
  estimate_bitrate();
  seek_unlocked(0);
  return true;
}

bool FileReaderMP3::confirm_stream() {
  for (;;) {
    if (!ok_) return false;
    if (!sync_search(reference_)) {
      read_more();
      if (end_reached()) return false;
      continue;
    }
    read_more();
    cursor_ = std::min(cursor_ + static_cast<std::uint32_t>(reference_.frame_length), fill_);
    if (cursor_ + 4 < fill_) {
      if (auto second = parse_frame_header(&window_[cursor_]); second && second->matches(reference_)) {
        return true;
      }
    }
    // A stray sync pattern: search on from behind the would-be frame.
    if (end_reached()) return false;
  }
}

void FileReaderMP3::estimate_bitrate() {
  const std::uint32_t points = std::min<std::uint32_t>(file_size_ / 100000, 20);
  std::int64_t sum = reference_.bitrate;
  std::int64_t count = 1;
  for (std::uint32_t i = 1; i < points; ++i) {
    seek_unlocked(std::uint64_t{file_size_} * i / points);
    if (auto frame = next_frame()) {
      ++count;
      sum += frame->bitrate;
    }
  }
  reference_.bitrate = static_cast<std::int32_t>((sum + count / 2) / count);
}

bool FileReaderMP3::end_reached() const { return !ok_ || stream_position() + 4 >= file_size_; }

bool FileReaderMP3::read_more() {
  const std::uint32_t unread = fill_ - cursor_;
  if (unread >= chunk_size || file_position_ >= file_size_) return true;
  std::memmove(window_.data(), window_.data() + cursor_, unread);
  const std::uint32_t wanted = std::min(file_size_ - file_position_, window_size - unread);
  const std::uint32_t got = file_.read(window_.data() + unread, wanted);
  if (ok_ && got < wanted) {
    get_log() << "FileReaderMP3::read_more error=" << errno << "\n";
    ok_ = false;
  }
  file_position_ += got;
  fill_ = unread + got;
  cursor_ = 0;
  return got > 0;
}

bool FileReaderMP3::sync_search(FrameHeader& header) {
  while (cursor_ + 4 < fill_) {
    if (auto parsed = parse_frame_header(&window_[cursor_])) {
      header = *parsed;
      return true;
    }
    ++cursor_;
  }
  return false;
}

std::optional<FrameHeader> FileReaderMP3::next_frame() {
  while (ok_) {
    if (end_reached()) return std::nullopt;
    read_more();
    FrameHeader header;
    if (!sync_search(header)) continue;
    if (header.matches(reference_)) {
      read_more();
      return header;
    }
    ++cursor_;
  }
  return std::nullopt;
}

bool FileReaderMP3::is_ok() {
  LockGuard guard(reader_lock_);
  return ok_;
}

bool FileReaderMP3::at_end() {
  LockGuard guard(reader_lock_);
  return end_reached();
}

std::int64_t FileReaderMP3::seconds_to_units(double seconds) {
  const double bytes = reference_.bitrate * seconds * 125.0;
  return bytes > 0 ? static_cast<std::int64_t>(bytes) : 0;
}

double FileReaderMP3::units_to_seconds(std::int64_t units) {
  if (reference_.bitrate == 0) return 0;
  return static_cast<double>(units * 8) / reference_.bitrate * 0.001;
}

std::int64_t FileReaderMP3::length() {
  LockGuard guard(reader_lock_);
  return file_size_;
}

std::int64_t FileReaderMP3::position() {
  LockGuard guard(reader_lock_);
  return stream_position();
}

void FileReaderMP3::seek(std::int64_t units) {
  LockGuard guard(reader_lock_);
  seek_unlocked(units);
}

void FileReaderMP3::seek_unlocked(std::int64_t offset) {
  file_position_ = static_cast<std::uint32_t>(std::clamp<std::int64_t>(offset, 0, file_size_));
  file_.seek(file_position_);
  fill_ = cursor_ = 0;
}

AudioChunk FileReaderMP3::pull(std::uint32_t) {
  LockGuard guard(reader_lock_);
  if (!ok_) return {};
  const auto frame = next_frame();
  if (!frame || end_reached()) return {};
  SharedBuffer bytes = SharedBuffer::allocate(chunk_size);
  std::uint8_t* out = bytes.writable();
  const std::uint32_t available = std::min(fill_ - cursor_, chunk_size);
  std::memcpy(out, window_.data() + cursor_, available);
  std::memset(out + available, 0, chunk_size - available);
  cursor_ = std::min(cursor_ + static_cast<std::uint32_t>(frame->frame_length), fill_);
  return AudioChunk{std::move(bytes), frame->frame_length, 0, 0, 0};
}

bool FileReaderMP3::pump_units(std::int64_t units) {
  if (units <= 0) return true;
  const std::int64_t start = position();
  do {
    AudioChunk chunk = pull(1);
    if (chunk.empty()) return false;
    emit(*this, chunk);
  } while (position() - start < units);
  return true;
}

bool FileReaderMP3::pump_seconds(double seconds) {
  if (seconds <= 0) return true;
  const double start = position_seconds();
  do {
    AudioChunk chunk = pull(1);
    if (chunk.empty()) return false;
    emit(*this, chunk);
  } while (position_seconds() - start < seconds);
  return true;
}

}  // namespace cadenzo
