#pragma once
// A slice of a reference-counted byte block. Copies share the block; the block and its
// bytes are freed with the last reference. The count is atomic, so copies may be made
// and dropped on any thread; the bytes themselves are not guarded.
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace cadenzo {

class SharedBuffer {
 public:
  // Empty: no block, length 0.
  SharedBuffer() = default;
  // n bytes whose contents are undefined.
  static SharedBuffer allocate(std::uint32_t n);
  // n bytes copied from `bytes`.
  static SharedBuffer copy_of(const void* bytes, std::uint32_t n);

  SharedBuffer(const SharedBuffer& other) noexcept;
  SharedBuffer(SharedBuffer&& other) noexcept;
  SharedBuffer& operator=(const SharedBuffer& other) noexcept;
  SharedBuffer& operator=(SharedBuffer&& other) noexcept;
  ~SharedBuffer() { release(); }

  // Drops this reference and leaves the buffer empty.
  void release() noexcept;

  // A view of part of this slice (offset relative to it), sharing the block. The
  // range is clamped to the slice.
  SharedBuffer slice(std::uint32_t offset, std::uint32_t length) const;

  std::uint32_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  const std::uint8_t* data() const;
  // The slice for writing; a block shared with another buffer is first copied so
  // that the change stays private (copy-on-write).
  std::uint8_t* writable();
  void fill(std::uint8_t value);

  // References to the block (0 for an empty buffer); for tests.
  int use_count() const;

 private:
  struct Block {
    std::atomic<std::int32_t> references{1};
    std::uint32_t capacity = 0;
    std::uint8_t* bytes = nullptr;
  };

  Block* block_ = nullptr;
  std::uint32_t offset_ = 0;
  std::uint32_t length_ = 0;
};

}  // namespace cadenzo
