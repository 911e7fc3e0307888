#pragma once
// Numbers and runs of bytes appended to a growing buffer, in either byte order, and
// numbers written over bytes already there (a count or an offset known only later),
// never past the end of what was written.
#include <bit>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace cadenzo::platform {

class ByteWriter {
 public:
  std::size_t size() const { return bytes_.size(); }
  const std::string& bytes() const { return bytes_; }
  std::string take() { return std::move(bytes_); }
  void reserve(std::size_t size) { bytes_.reserve(size); }

  void u8(std::uint8_t v) { bytes_.push_back(static_cast<char>(v)); }
  void u16(std::uint16_t v, std::endian order = std::endian::little) { append(v, 2, order); }
  void u32(std::uint32_t v, std::endian order = std::endian::little) { append(v, 4, order); }
  void u64(std::uint64_t v, std::endian order = std::endian::little) { append(v, 8, order); }
  void i16(std::int16_t v, std::endian order = std::endian::little) { u16(static_cast<std::uint16_t>(v), order); }
  void i32(std::int32_t v, std::endian order = std::endian::little) { u32(static_cast<std::uint32_t>(v), order); }
  void i64(std::int64_t v, std::endian order = std::endian::little) { u64(static_cast<std::uint64_t>(v), order); }
  void bytes(std::span<const std::uint8_t> run) {
    bytes_.append(reinterpret_cast<const char*>(run.data()), run.size());
  }
  void chars(std::string_view run) { bytes_.append(run); }
  void zeros(std::size_t count) { bytes_.append(count, '\0'); }

  // Over the bytes at `offset`; false, and nothing written, unless they were all
  // written before.
  bool u8_at(std::size_t offset, std::uint8_t v) { return place(offset, v, 1, std::endian::little); }
  bool u16_at(std::size_t offset, std::uint16_t v, std::endian order = std::endian::little) {
    return place(offset, v, 2, order);
  }
  bool u32_at(std::size_t offset, std::uint32_t v, std::endian order = std::endian::little) {
    return place(offset, v, 4, order);
  }

 private:
  void append(std::uint64_t v, std::size_t width, std::endian order) {
    bytes_.resize(bytes_.size() + width);
    place(bytes_.size() - width, v, width, order);
  }
  bool place(std::size_t offset, std::uint64_t v, std::size_t width, std::endian order) {
    if (offset > bytes_.size() || width > bytes_.size() - offset) return false;
    for (std::size_t i = 0; i < width; ++i) {
      const std::size_t shift = 8 * (order == std::endian::little ? i : width - 1 - i);
      bytes_[offset + i] = static_cast<char>((v >> shift) & 0xFF);
    }
    return true;
  }

  std::string bytes_;
};

}  // namespace cadenzo::platform
