#include "audio/readers/file_reader_wav.h"

#include <algorithm>

namespace cadenzo {

void FileReaderWAV::open(WStringView path) {
  LockGuard guard(reader_lock_);
  ok_ = file_.open(path, FileStream::read_mode) && parse();
}

bool FileReaderWAV::parse() {
  WavHeader& h = header_;
  if (!read_tag(file_, "RIFF") || !read_u32(file_, h.riff_size) || !read_tag(file_, "WAVE") ||
      !read_tag(file_, "fmt ") || !read_u32(file_, h.fmt_size) || !read_u16(file_, h.format_tag) ||
      !read_u16(file_, h.channels) || !read_u32(file_, h.sample_rate) || !read_u32(file_, h.bytes_per_second) ||
      !read_u16(file_, h.block_align) || !read_u16(file_, h.bits_per_sample)) {
    return false;
  }
  // A WAVE file whose format chunk no WAVE file can have is damaged, whatever its format.
  if (h.fmt_size < 16 || h.sample_rate == 0 || h.sample_rate > max_sample_rate) {
    damaged_ = true;
    return false;
  }
  // The fields of the format's own are for the reader of that format to judge.
  std::uint32_t consumed = 0;
  if (!read_format_fields(file_, consumed)) return false;
  if (consumed > h.fmt_size - 16) return false;
  const std::uint32_t rest = h.fmt_size - 16 - consumed;
  if (file_.skip(rest) != rest) return false;
  if (!skip_pad_byte(file_, h.fmt_size)) return false;
  if (!accepts()) return false;
  // A format this reader takes from here on: a missing chunk is a damaged file.
  damaged_ = true;
  if (needs_fact()) {
    std::uint32_t fact_size = 0;
    if (!find_chunk(file_, "fact", fact_size) || fact_size < 4 || !read_u32(file_, h.fact_samples)) return false;
    if (file_.skip(fact_size - 4) != fact_size - 4) return false;
    if (!skip_pad_byte(file_, fact_size)) return false;
  }
  if (!find_chunk(file_, "data", h.data_size)) return false;
  h.data_offset = static_cast<std::uint32_t>(file_.tell());
  damaged_ = false;
  return true;
}

bool FileReaderWAV::is_ok() {
  LockGuard guard(reader_lock_);
  return ok_;
}

std::uint32_t FileReaderWAV::data_in_file(std::uint32_t declared) {
  const std::uint64_t size = file_.size();
  const std::uint64_t held = size > header_.data_offset ? size - header_.data_offset : 0;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(declared, held));
}

}  // namespace cadenzo
