/*
 * Checks ByteReader's bounded reads of integers, runs and characters over a span of bytes, in
 * either byte order, and ByteWriter's output read back through it. A failing read returns 0, moves
 * the position to the end of the buffer and leaves ok() false for every later read. has() answers
 * whether a range fits, even when offset plus count would wrap round. The writer's *_at calls
 * overwrite only bytes already written and refuse anything else, leaving the buffer as it was.
 */
#include "platform/system/byte_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "platform/system/byte_writer.h"

namespace cadenzo::platform {
namespace {

using std::endian;

TEST(ByteReader, ReadsInsideTheBufferAndFailsCleanlyAtItsEnd) {
  // Each case runs one read on a fresh reader, then checks the value returned, ok() and the
  // position after it.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::function<std::int64_t(ByteReader&)> read;
    std::int64_t value;
    bool ok;
    std::size_t position;  // after the read
  };
  const Case cases[] = {
      {"u8 of nothing", {}, [](ByteReader& r) { return r.u8(); }, 0, false, 0},
      {"u16 little", {0x34, 0x12}, [](ByteReader& r) { return r.u16(); }, 0x1234, true, 2},
      {"u16 big", {0x34, 0x12}, [](ByteReader& r) { return r.u16(endian::big); }, 0x3412, true, 2},
      {"u32 big", {1, 2, 3, 4}, [](ByteReader& r) { return r.u32(endian::big); }, 0x01020304, true, 4},
      {"u32 a byte short", {1, 2, 3}, [](ByteReader& r) { return r.u32(); }, 0, false, 3},
      {"u64 little",
       {1, 2, 3, 4, 5, 6, 7, 8},
       [](ByteReader& r) { return static_cast<std::int64_t>(r.u64()); },
       0x0807060504030201,
       true,
       8},
      {"i16 negative", {0xFE, 0xFF}, [](ByteReader& r) { return r.i16(); }, -2, true, 2},
      {"i32 big negative", {0xFF, 0xFF, 0xFF, 0xFD}, [](ByteReader& r) { return r.i32(endian::big); }, -3, true, 4},
      {"i64 little, the rest ignored",
       {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 9},
       [](ByteReader& r) { return r.i64(); },
       -1,
       true,
       8},
      {"u32 after a failed u32: stays failed",
       {1, 2, 3, 4, 5},
       [](ByteReader& r) {
         // After skipping 2 of 5 bytes, the u32 needs 4 but only 3 remain, so it fails; the u8
         // after it then returns 0 as well, with the position at 5.
         r.skip(2);
         r.u32();
         return r.u8();
       },
       0,
       false,
       5},
      {"a run that fits", {1, 2, 3}, [](ByteReader& r) { return r.bytes(3).size(); }, 3, true, 3},
      {"a run one byte long", {1, 2, 3}, [](ByteReader& r) { return r.bytes(4).size(); }, 0, false, 3},
      {"a run of 2^64-1 bytes",
       {1, 2, 3},
       [](ByteReader& r) {
         r.u8();
         // Added to the position of 1, this count would wrap round to a small end; the read must
         // fail instead.
         return r.bytes(std::numeric_limits<std::uint64_t>::max()).size();
       },
       0,
       false,
       3},
      {"seek to the end, then read",
       {1, 2},
       [](ByteReader& r) { return r.seek(2) ? r.u8() + 100 : -1; },
       100,
       false,
       2},
      {"seek past the end", {1, 2}, [](ByteReader& r) { return r.seek(3) ? 1 : 0; }, 0, false, 2},
      {"skip, then read", {1, 2, 3}, [](ByteReader& r) { return r.skip(2) ? r.u8() : -1; }, 3, true, 3},
      {"skip past the end", {1, 2, 3}, [](ByteReader& r) { return r.skip(4) ? 1 : 0; }, 0, false, 3},
      {"chars", {'a', 'b', 'c'}, [](ByteReader& r) { return r.chars(2) == "ab" ? 1 : 0; }, 1, true, 2},
  };
  for (const Case& c : cases) {
    // A fresh reader per case, so a failure in one case never carries into the next.
    ByteReader reader{std::span<const std::uint8_t>(c.bytes)};
    EXPECT_EQ(c.read(reader), c.value) << c.what;
    EXPECT_EQ(reader.ok(), c.ok) << c.what;
    EXPECT_EQ(reader.position(), c.position) << c.what;
  }
}

TEST(ByteReader, HasTellsWhetherARangeLiesInsideWithoutOverflowing) {
  // Ten zero bytes: a range is inside when offset plus count is at most 10, so offset 10 with
  // count 0 is inside but offset 11 is not.
  const std::vector<std::uint8_t> bytes(10);
  const ByteReader reader{std::span<const std::uint8_t>(bytes)};
  constexpr auto most = std::numeric_limits<std::uint64_t>::max();
  struct Case {
    std::uint64_t offset, count;
    bool inside;
  };
  // The cases with the largest 64-bit value would wrap round if offset and count were simply added
  // in 64 bits.
  const Case cases[] = {{0, 10, true},  {10, 0, true},    {9, 1, true},    {9, 2, false},
                        {11, 0, false}, {1, most, false}, {most, 1, false}};
  for (const Case& c : cases) EXPECT_EQ(reader.has(c.offset, c.count), c.inside) << c.offset << "+" << c.count;
}

TEST(ByteWriter, WritesWhatTheReaderReadsInBothOrdersAndPatchesOnlyWhatWasWritten) {
  // The same values are written and read back in each byte order; u8, chars and zeros carry no
  // order.
  for (const endian order : {endian::little, endian::big}) {
    ByteWriter out;
    out.u8(0xAB);
    out.u16(0x1234, order);
    out.i32(-5, order);
    out.u64(0x0102030405060708, order);
    out.chars("xy");
    out.zeros(2);
    // 1 for the u8, 2 for the u16, 4 for the i32, 8 for the u64, 2 characters and 2 zeros make 19.
    ASSERT_EQ(out.size(), 1u + 2 + 4 + 8 + 2 + 2);
    // Offset 3 is where the i32 begins, after the u8 and the u16, so the reader below sees the
    // patched value in place of -5.
    EXPECT_TRUE(out.u32_at(3, 0xCAFEF00D, order));
    ByteReader in(out.bytes());
    EXPECT_EQ(in.u8(), 0xAB);
    EXPECT_EQ(in.u16(order), 0x1234);
    EXPECT_EQ(in.u32(order), 0xCAFEF00D) << "patched";
    EXPECT_EQ(in.u64(order), 0x0102030405060708u);
    EXPECT_EQ(in.chars(2), "xy");
    // The two zeros written last read as a u16 of 0 in either order.
    EXPECT_EQ(in.u16(), 0);
    EXPECT_TRUE(in.ok());
    EXPECT_EQ(in.remaining(), 0u);
  }
  ByteWriter out;
  out.u16(0x1111);
  out.u8(0x22);
  const std::string before = out.bytes();
  // Only 3 bytes exist, so a 4-byte patch at 0 and a 2-byte patch at 2 both reach past the end and
  // are refused, as is the largest size_t offset.
  EXPECT_FALSE(out.u32_at(0, 0xFFFFFFFF)) << "past what was written";
  EXPECT_FALSE(out.u16_at(2, 0xFFFF));
  EXPECT_FALSE(out.u16_at(std::numeric_limits<std::size_t>::max(), 0xFFFF));
  EXPECT_EQ(out.bytes(), before);
  // Bytes 1 and 2 are the last two written, so this patch fits and, most significant first, writes
  // 33 then 44.
  EXPECT_TRUE(out.u16_at(1, 0x3344, endian::big));
  EXPECT_EQ(out.bytes(), std::string("\x11\x33\x44", 3));
}

}  // namespace
}  // namespace cadenzo::platform
