/*
 * Tests SharedBuffer's sharing rules: copies and slices point at one reference-counted block,
 * writing through a shared handle first gives it a private copy, and slices take offsets relative
 * to their parent and are clamped to it. The last test releases two handles to one block on two
 * threads at once.
 */
#include "audio/core/shared_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace cadenzo {
namespace {

TEST(SharedBuffer, CopiesShareTheBlockAndWritingCopiesItFirst) {
  SharedBuffer a = SharedBuffer::copy_of("abcdef", 6);
  SharedBuffer b = a;
  EXPECT_EQ(a.use_count(), 2);
  // The block is shared, so writable() copies it for b first. a keeps "abcdef", and afterwards
  // each handle owns one block alone.
  b.writable()[0] = 'X';
  EXPECT_EQ(a.data()[0], 'a');
  EXPECT_EQ(b.data()[0], 'X');
  EXPECT_EQ(a.use_count(), 1);
  EXPECT_EQ(b.use_count(), 1);
}

TEST(SharedBuffer, SlicesAreRelativeAndClamped) {
  SharedBuffer whole = SharedBuffer::copy_of("0123456789", 10);
  SharedBuffer middle = whole.slice(2, 5);
  // The offset 1 counts from middle's start, whole's index 3. The length 100 is cut to the 4 bytes
  // left, giving "3456".
  SharedBuffer inner = middle.slice(1, 100);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(middle.data()), middle.length()), "23456");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(inner.data()), inner.length()), "3456");
  EXPECT_TRUE(whole.slice(10, 4).empty());
  EXPECT_TRUE(whole.slice(20, 4).empty());
  // The two empty slices are temporaries already gone, so only whole, middle and inner hold the
  // block.
  EXPECT_EQ(whole.use_count(), 3);
}

TEST(SharedBuffer, FillTouchesOnlyTheSlice) {
  SharedBuffer whole = SharedBuffer::copy_of("aaaaaa", 6);
  SharedBuffer part = whole.slice(1, 2);
  whole.release();  // part alone owns the block now: no copy needed
  part.fill('z');
  EXPECT_EQ(std::memcmp(part.data(), "zz", 2), 0);
  // The byte just past the two-byte slice is read from the same block, which shows fill wrote only
  // inside the slice.
  EXPECT_EQ(part.data()[2], 'a');
}

TEST(SharedBuffer, ReleasedOnAnotherThreadFreesTheBlockOnce) {
  // Under the address sanitizer a double free or a leak here fails the test.
  for (int round = 0; round < 200; ++round) {
    SharedBuffer buffer = SharedBuffer::allocate(64);
    SharedBuffer copy = buffer;
    // The copy is moved into the thread, so both releases of the block race with each other. The
    // 200 rounds give many interleavings.
    std::thread other([moved = std::move(copy)]() mutable { moved.release(); });
    buffer.release();
    other.join();
    EXPECT_EQ(buffer.use_count(), 0);
  }
}

}  // namespace
}  // namespace cadenzo
