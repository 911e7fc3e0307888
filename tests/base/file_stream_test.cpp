/*
 * Checks FileStream open modes, reading, skipping and seeking within bounds. It then checks how
 * read_text_file spots a UTF-16LE byte-order mark, and that TextFileWriter marks only a new file.
 * Files are written through FileStream, and file_bytes reads back their raw bytes.
 */
#include "base/file_stream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "base/host_path.h"
#include "base/text_file.h"
#include "platform/system/utf.h"
#include "support/test_files.h"

namespace cadenzo {
namespace {

using namespace std::string_literals;

using testing_support::file_bytes;
using testing_support::test_file;

TEST(FileStream, OpenModes) {
  const WString path = test_file("modes.bin");
  // A missing file in read mode is not open, and read and size give 0, even with a null buffer.
  FileStream missing(path, FileStream::read_mode);
  EXPECT_FALSE(missing.is_open());
  EXPECT_EQ(missing.read(nullptr, 4), 0u);
  EXPECT_EQ(missing.size(), 0u);

  FileStream(path, FileStream::append_mode).write("ab", 2);  // append creates
  FileStream(path, FileStream::append_mode).write("cd", 2);  // and appends
  EXPECT_EQ(file_bytes(path), "abcd");
  {
    // Update mode keeps the contents and starts at 0. Writing "X" replaces "a", and the next read
    // continues at offset 1 with "b".
    FileStream update(path, FileStream::update_mode);
    EXPECT_EQ(update.tell(), 0u);
    update.write("X", 1);
    char c = 0;
    update.read(&c, 1);
    EXPECT_EQ(c, 'b');
  }
  EXPECT_EQ(file_bytes(path), "Xbcd");
  FileStream(path, FileStream::write_mode).write("z", 1);  // write truncates
  EXPECT_EQ(file_bytes(path), "z");
  FileStream(path, 7).write("y", 1);  // any other mode is update
  EXPECT_EQ(file_bytes(path), "y");
}

TEST(FileStream, ReadSkipSeekTell) {
  const WString path = test_file("data.bin");
  FileStream(path, FileStream::write_mode).write("0123456789", 10);
  FileStream in(path, FileStream::read_mode);
  ASSERT_TRUE(in.is_open());
  EXPECT_EQ(in.size(), 10u);
  EXPECT_EQ(in.skip(3), 3u);
  char buffer[8] = {};
  EXPECT_EQ(in.read(buffer, 2), 2u);
  EXPECT_EQ(std::string(buffer, 2), "34");
  // A skip is capped at the 5 bytes left after offset 5.
  EXPECT_EQ(in.skip(100), 5u) << "a read-only file has nothing past its end";
  EXPECT_EQ(in.read(buffer, 8), 0u);
  EXPECT_TRUE(in.seek(8));
  // After a seek to 8, a read returns only the last 2 bytes.
  EXPECT_EQ(in.read(buffer, 8), 2u);
  EXPECT_EQ(in.tell(), 10u);
  EXPECT_EQ(in.read(buffer, 0), 0u);
  EXPECT_FALSE(FileStream(test_file(""), FileStream::read_mode).is_open()) << "a folder is not a file";
}

TEST(ReadTextFile, Cases) {
  struct Case {
    std::string bytes;
    WString text;
  };
  // An even-length file starting with FF FE decodes as UTF-16LE after the mark. Any other file,
  // including an odd-length one with the mark, maps one byte to one character.
  const Case cases[] = {
      {"\xff\xfe"
       "a\0\xe4\0"s,
       u"a\u00e4"},                 // UTF-16LE after the mark
      {"key value", u"key value"},  // no mark: 8-bit
      {"\xff\xfe"
       "a",
       u"\u00ff\u00fea"},   // odd length: 8-bit, mark included
      {"\xe9", u"\u00e9"},  // one byte
      {"", u""},
      {"\xff\xfe", u""},  // the mark alone
  };
  const WString path = test_file("text.txt");
  for (const auto& c : cases) {
    FileStream(path, FileStream::write_mode).write(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size()));
    FileStream in(path, FileStream::read_mode);
    EXPECT_EQ(read_text_file(in), c.text) << c.bytes.size();
  }
  FileStream closed;
  // A default-constructed, unopened stream reads as empty text.
  EXPECT_EQ(read_text_file(closed), u"");
}

TEST(TextFileWriter, MarksANewFileAndWritesUtf16) {
  const WString path = test_file("out.txt");
  {
    TextFileWriter writer(path, FileStream::write_mode);
    writer << u"a\u20ac";
  }
  {
    TextFileWriter again(path, FileStream::append_mode);  // not empty: no second mark
    again << u"b";
  }
  // The mark, "a", U+20AC in little-endian order, then "b": 8 bytes. The length is explicit
  // because the string holds NULs.
  EXPECT_EQ(file_bytes(path), std::string("\xff\xfe"
                                          "a\0\xac\x20"
                                          "b\0",
                                          8));
}

}  // namespace
}  // namespace cadenzo
