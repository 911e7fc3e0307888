/*
 * Shares reference-counted byte blocks between slices. Each buffer holds a block pointer plus an
 * offset and length into it. Copies raise the atomic count, moves take the pointer over, and
 * release frees the block when the last reference goes. writable first gives the slice a private
 * copy whenever the block is shared.
 */
#include "audio/core/shared_buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace cadenzo {

SharedBuffer SharedBuffer::allocate(std::uint32_t n) {
  SharedBuffer buffer;
  // A zero-length buffer never owns a block, so an empty buffer and a null data() go together.
  if (n == 0) return buffer;
  buffer.block_ = new Block;
  buffer.block_->bytes = new std::uint8_t[n];
  buffer.block_->capacity = n;
  buffer.length_ = n;
  return buffer;
}

SharedBuffer SharedBuffer::copy_of(const void* bytes, std::uint32_t n) {
  SharedBuffer buffer = allocate(n);
  if (n) std::memcpy(buffer.block_->bytes, bytes, n);
  return buffer;
}

SharedBuffer::SharedBuffer(const SharedBuffer& other) noexcept
    : block_(other.block_), offset_(other.offset_), length_(other.length_) {
  // A relaxed increment is enough here; the acq_rel decrement in release orders the last owner's
  // frees after every other owner's writes.
  if (block_) block_->references.fetch_add(1, std::memory_order_relaxed);
}

SharedBuffer::SharedBuffer(SharedBuffer&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)),
      offset_(std::exchange(other.offset_, 0)),
      length_(std::exchange(other.length_, 0)) {}

SharedBuffer& SharedBuffer::operator=(const SharedBuffer& other) noexcept {
  if (this != &other) {
    // The new reference is taken before the old one is dropped, so assigning a slice of the same
    // block never frees it in between.
    SharedBuffer copy(other);
    *this = std::move(copy);
  }
  return *this;
}

SharedBuffer& SharedBuffer::operator=(SharedBuffer&& other) noexcept {
  if (this != &other) {
    release();
    block_ = std::exchange(other.block_, nullptr);
    offset_ = std::exchange(other.offset_, 0);
    length_ = std::exchange(other.length_, 0);
  }
  return *this;
}

void SharedBuffer::release() noexcept {
  // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
  if (block_ && block_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete[] block_->bytes;
    delete block_;
  }
  block_ = nullptr;
  offset_ = length_ = 0;
}

SharedBuffer SharedBuffer::slice(std::uint32_t offset, std::uint32_t length) const {
  SharedBuffer part(*this);
  // Both values are clamped to this slice. On a 10-byte slice, slice(8, 5) gives bytes 8..9, and
  // slice(12, 1) gives an empty buffer.
  const std::uint32_t start = std::min(offset, length_);
  part.offset_ = offset_ + start;
  part.length_ = std::min(length, length_ - start);
  // An empty slice drops its reference at once, keeping empty buffers free of blocks.
  if (part.length_ == 0) part.release();
  return part;
}

const std::uint8_t* SharedBuffer::data() const { return block_ ? block_->bytes + offset_ : nullptr; }

std::uint8_t* SharedBuffer::writable() {
  if (!block_) return nullptr;
  // A shared block is replaced by a private copy of this slice alone, whose offset is then 0.
  if (block_->references.load(std::memory_order_acquire) != 1) *this = copy_of(data(), length_);
  return block_->bytes + offset_;
}

void SharedBuffer::fill(std::uint8_t value) {
  if (length_) std::memset(writable(), value, length_);
}

int SharedBuffer::use_count() const { return block_ ? block_->references.load() : 0; }

}  // namespace cadenzo
