#include "audio/encoder/file_writer_mp3.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>

#include "audio/support/fixtures.h"

namespace cadenzo {
namespace {

AudioChunk bytes_chunk(std::uint32_t size, std::uint8_t first) {
  SharedBuffer data = SharedBuffer::allocate(size);
  std::uint8_t* out = data.writable();
  for (std::uint32_t i = 0; i < size; ++i) out[i] = static_cast<std::uint8_t>(first + i);
  return AudioChunk{data, static_cast<std::int32_t>(size), 0, 0, 0};
}

TEST(FileWriterMP3, WritesChunksInOrderAroundItsBuffer) {
  const std::string path = test::fixture_path("out.mp3");
  std::vector<std::uint8_t> expected;
  {
    FileWriterMP3 writer(test::device(path), false);
    for (auto [size, first] : {std::pair{100u, 1}, {20000u, 2}, {16300u, 3}, {50u, 4}}) {
      const AudioChunk chunk = bytes_chunk(size, static_cast<std::uint8_t>(first));
      writer.on_data(chunk);
      expected.insert(expected.end(), chunk.data.data(), chunk.data.data() + size);
    }
    EXPECT_EQ(writer.bytes_written(), expected.size());
    EXPECT_TRUE(writer.close());
  }
  EXPECT_EQ(test::read_file(path), expected);
}

TEST(FileWriterMP3, AChunkWithAnOffsetIsWrittenOverTheStreamWhereItBegan) {
  // An existing file is extended: the stream, and its offsets, begin behind its bytes.
  const std::string path = test::fixture_path("over.mp3");
  test::write_file(path, {9, 9});
  std::vector<std::uint8_t> expected{9, 9};
  {
    FileWriterMP3 writer(test::device(path), true);
    for (const AudioChunk& chunk : {bytes_chunk(20000, 1), bytes_chunk(10, 2)}) {
      writer.on_data(chunk);
      expected.insert(expected.end(), chunk.data.data(), chunk.data.data() + chunk.data.length());
    }
    AudioChunk header = bytes_chunk(3, 7);
    header.file_offset = 0;
    writer.on_data(header);
    std::copy(header.data.data(), header.data.data() + 3, expected.begin() + 2);
    // Bytes the stream does not hold yet are not written over.
    AudioChunk beyond = bytes_chunk(10, 5);
    beyond.file_offset = 20005;
    writer.on_data(beyond);
    writer.on_data(bytes_chunk(4, 3));
    expected.insert(expected.end(), {3, 4, 5, 6});
    EXPECT_TRUE(writer.close());
  }
  EXPECT_EQ(test::read_file(path), expected);
}

TEST(FileWriterMP3, AnEmptyNewFileIsRemovedButAnUpdatedOneNever) {
  const std::string fresh = test::fixture_path("fresh.mp3");
  { FileWriterMP3 writer(test::device(fresh), false); }
  EXPECT_FALSE(std::filesystem::exists(fresh));

  const std::string kept = test::fixture_path("kept.mp3");
  test::write_file(kept, {});
  { FileWriterMP3 writer(test::device(kept), true); }
  EXPECT_TRUE(std::filesystem::exists(kept));

  test::write_file(kept, {9, 9});
  {
    FileWriterMP3 writer(test::device(kept), true);
    EXPECT_EQ(writer.bytes_written(), 2u);
    writer.on_data(bytes_chunk(3, 1));
  }
  EXPECT_EQ(test::read_file(kept), (std::vector<std::uint8_t>{9, 9, 1, 2, 3}));
}

// A file-size limit for the test's time (and for the children it starts meanwhile); the
// limit and the signal's handling as they were afterwards.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    saved_signal_ = signal(SIGXFSZ, SIG_IGN);
    // The soft limit only: a lowered hard limit could not be raised again.
    const rlimit limit{bytes, saved_.rlim_max};
    set_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, saved_signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  bool set() const { return set_; }

 private:
  rlimit saved_{};
  sighandler_t saved_signal_ = SIG_DFL;
  bool set_ = false;
};

TEST(FileWriterMP3, AFailedWriteStopsTheWriterAndIsReportedWithItsCause) {
  // A file size limit stands in for a full disk.
  const FileSizeLimit limit(20000);
  ASSERT_TRUE(limit.set());
  const std::string path = test::fixture_path("full.mp3");
  FileWriterMP3 writer(test::device(path), false);
  for (int i = 0; i < 10; ++i) writer.on_data(bytes_chunk(5000, 0));
  EXPECT_FALSE(writer.is_ok());
  EXPECT_FALSE(writer.close());
  EXPECT_EQ(writer.error().kind(), WriteErrorKind::file_too_large);
  EXPECT_EQ(writer.error().error_number(), EFBIG);
}

TEST(FileWriterMP3, ATargetThatCannotBeCreatedDropsEverything) {
  FileWriterMP3 writer(u"\\no\\such\\folder\\x.mp3", false);
  EXPECT_FALSE(writer.is_ok());
  writer.on_data(bytes_chunk(10, 0));
  EXPECT_EQ(writer.bytes_written(), 0u);
  EXPECT_FALSE(writer.close());
  EXPECT_EQ(writer.error().kind(), WriteErrorKind::no_folder);
}

// The causes this process can meet for real, each kept from the call that failed: a
// device that is always full, a folder that may not be written, an unnamed file where
// the folder is gone. The writer stays open with its data until close().
TEST(FileWriterMP3, EachCauseIsKeptFromTheCallThatFailed) {
  const std::string locked = test::fixture_path("locked_folder");
  std::filesystem::create_directories(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  struct Case {
    const char* what;
    std::function<std::unique_ptr<FileWriterMP3>()> make;
    int error_number;
    WriteErrorKind kind;
  };
  std::vector<Case> cases{
      {"a device that is full", [] { return std::make_unique<FileWriterMP3>(test::device("/dev/full"), false); },
       ENOSPC, WriteErrorKind::disk_full},
      {"an unnamed file in a folder that is gone",
       [] { return std::make_unique<FileWriterMP3>(test::device("/no/such/folder"), FileWriterMP3::Unnamed{}); },
       ENOENT, WriteErrorKind::no_folder},
  };
  // Root writes anywhere: the locked folder only locks others out.
  if (geteuid() != 0) {
    cases.push_back({"a folder that may not be written",
                     [&] { return std::make_unique<FileWriterMP3>(test::device(locked + "/x.mp3"), false); }, EACCES,
                     WriteErrorKind::permission});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto writer = c.make();
    writer->on_data(bytes_chunk(FileWriterMP3::buffer_size + 1, 0));
    writer->close();
    EXPECT_FALSE(writer->is_ok());
    EXPECT_EQ(writer->error().error_number(), c.error_number);
    EXPECT_EQ(writer->error().kind(), c.kind);
  }
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace cadenzo
