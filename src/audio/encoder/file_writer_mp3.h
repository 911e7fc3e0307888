#pragma once
// The tail of the saving chain: collects encoded bytes in a 16 KB buffer and writes
// them to the file; a chunk with a file offset is written over the stream's bytes
// there (counted from where the writer began). After a failed write it stops writing (and says so through
// is_ok, and why through error); a new file that ends up empty is removed when the writer closes.
#include <array>

#include "audio/core/audio_stage.h"
#include "base/file_stream.h"
#include "base/write_error.h"

namespace cadenzo {

class FileWriterMP3 : public AudioSink {
 public:
  // update_mode false: the file is created anew (replacing one that exists); true: an
  // existing file is extended (created if absent).
  FileWriterMP3(WStringView path, bool update_mode);
  // A new file without a name in `folder` (see FileStream::open_unnamed); not ok where
  // the file system cannot make one. It gets its name from close_as.
  struct Unnamed {};
  FileWriterMP3(WStringView folder, Unnamed);
  // Closes the file (see close).
  ~FileWriterMP3() override;

  void on_data(const AudioChunk& chunk) override;
  // Writes what is buffered, asks the system to put the file on the disk and closes it;
  // removes a new file that is empty. True when every byte was written. Further calls
  // return the same answer.
  bool close();
  // For an unnamed file: writes the rest, puts it on the disk and gives it the name
  // `path` (which must not exist), then closes it. True when all that succeeded;
  // otherwise the file is gone.
  bool close_as(WStringView path);

  bool is_ok();
  // The first failure: opening, writing, putting on the disk or naming the file.
  WriteError error();
  // Bytes accepted so far (in update mode counting from the file's old length).
  std::uint64_t bytes_written();

  static constexpr std::uint32_t buffer_size = 16384;

 private:
  bool write(const std::uint8_t* bytes, std::uint32_t size, const char* operation);
  // Keeps the first failure's cause (errno as the failed call left it) and logs it.
  void fail(const char* operation);
  void write_over(const AudioChunk& chunk);

  // All guarded by the sink lock.
  FileStream file_;
  const WString path_;
  const bool update_mode_;
  const bool unnamed_ = false;
  bool ok_ = true;
  WriteError error_;
  bool closed_ = false;
  std::uint64_t total_ = 0;
  std::uint64_t start_ = 0;  // where the stream begins in the file
  std::array<std::uint8_t, buffer_size> buffer_{};
  std::uint32_t fill_ = 0;
};

}  // namespace cadenzo
