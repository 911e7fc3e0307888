#pragma once
// Numbers and runs of bytes from a buffer, in either byte order, that never reads past
// its end. A read that does not fit gives zero (or an empty run), moves the cursor to
// the end and leaves the reader failed for good, so a parser may read a whole record
// and check ok() once.
#include <bit>
#include <cstdint>
#include <span>
#include <string_view>

namespace cadenzo::platform {

class ByteReader {
 public:
  ByteReader() = default;
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  explicit ByteReader(std::string_view bytes)
      : bytes_(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()) {}

  // No read so far went past the end.
  bool ok() const { return ok_; }
  std::size_t size() const { return bytes_.size(); }
  std::size_t position() const { return position_; }
  std::size_t remaining() const { return bytes_.size() - position_; }
  // Whether `count` bytes from `offset` lie inside the buffer, wherever the cursor is.
  bool has(std::uint64_t offset, std::uint64_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }

  // To `offset`, which may be the end itself.
  bool seek(std::uint64_t offset) {
    if (!has(offset, 0)) return fail();
    position_ = static_cast<std::size_t>(offset);
    return ok_;
  }
  bool skip(std::uint64_t count) {
    if (!has(position_, count)) return fail();
    position_ += static_cast<std::size_t>(count);
    return ok_;
  }

  std::uint8_t u8() { return static_cast<std::uint8_t>(number(1, std::endian::little)); }
  std::uint16_t u16(std::endian order = std::endian::little) { return static_cast<std::uint16_t>(number(2, order)); }
  std::uint32_t u32(std::endian order = std::endian::little) { return static_cast<std::uint32_t>(number(4, order)); }
  std::uint64_t u64(std::endian order = std::endian::little) { return number(8, order); }
  std::int16_t i16(std::endian order = std::endian::little) { return static_cast<std::int16_t>(u16(order)); }
  std::int32_t i32(std::endian order = std::endian::little) { return static_cast<std::int32_t>(u32(order)); }
  std::int64_t i64(std::endian order = std::endian::little) { return static_cast<std::int64_t>(u64(order)); }

  // The next `count` bytes; empty when fewer are left.
  std::span<const std::uint8_t> bytes(std::uint64_t count) {
    if (!has(position_, count)) {
      fail();
      return {};
    }
    const auto run = bytes_.subspan(position_, static_cast<std::size_t>(count));
    position_ += run.size();
    return run;
  }
  std::string_view chars(std::uint64_t count) {
    const auto run = bytes(count);
    return {reinterpret_cast<const char*>(run.data()), run.size()};
  }

 private:
  std::uint64_t number(std::size_t width, std::endian order) {
    if (!has(position_, width)) {
      fail();
      return 0;
    }
    const std::uint8_t* at = bytes_.data() + position_;
    position_ += width;
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
      const std::size_t shift = 8 * (order == std::endian::little ? i : width - 1 - i);
      value |= std::uint64_t{at[i]} << shift;
    }
    return value;
  }
  bool fail() {
    ok_ = false;
    position_ = bytes_.size();
    return false;
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  bool ok_ = true;
};

}  // namespace cadenzo::platform
