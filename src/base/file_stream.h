#pragma once
// The one file class. Paths are device paths (macros allowed); every operation on a
// stream that is not open returns 0 or false.
#include <cstdint>

#include "base/wide_string.h"

namespace cadenzo {

// The reading side of a file, for readers that only read.
class InputStream {
 public:
  virtual ~InputStream() = default;
  virtual std::uint32_t read(void* buffer, std::uint32_t size) = 0;
  // How far the position actually moved forward (never past the end of the data).
  virtual std::uint64_t skip(std::uint64_t count) = 0;
  virtual bool is_open() const = 0;
  virtual std::uint64_t size() const = 0;
  virtual bool seek(std::uint64_t position) = 0;
  virtual std::uint64_t tell() const = 0;
};

// The writing side of a file, for writers that only write.
class OutputStream {
 public:
  virtual ~OutputStream() = default;
  virtual std::uint32_t write(const void* buffer, std::uint32_t size) = 0;
  virtual bool is_open() const = 0;
  virtual std::uint64_t size() const = 0;
  virtual bool seek(std::uint64_t position) = 0;
  virtual std::uint64_t tell() const = 0;
};

class FileStream : public InputStream, public OutputStream {
 public:
  enum Mode : int {
    read_mode = 0,    // existing file, read only
    write_mode = 1,   // created or truncated
    append_mode = 2,  // opened or created, positioned at the end
    update_mode = 3,  // opened or created, read and write (any other value too)
  };

  FileStream() = default;
  FileStream(WStringView path, int mode) { open(path, mode); }
  ~FileStream() override { close(); }
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;

  bool open(WStringView path, int mode);
  // A new file without a name in `folder`, for writing: it vanishes when closed unless
  // link_as gave it a name first. False where the file system cannot make one.
  bool open_unnamed(WStringView folder);
  // Gives an unnamed file its name; false when the name exists or cannot be made.
  bool link_as(WStringView path);
  void close();

  std::uint32_t read(void* buffer, std::uint32_t size) override;
  std::uint32_t write(const void* buffer, std::uint32_t size) override;
  std::uint64_t skip(std::uint64_t count) override;
  bool seek(std::uint64_t position) override;
  std::uint64_t tell() const override;
  std::uint64_t size() const override;
  bool is_open() const override { return fd_ >= 0; }
  // Written data is with the system as soon as write returns; this asks it to put
  // the data on the disk.
  bool flush();

 private:
  int fd_ = -1;
  bool writable_ = false;
};

}  // namespace cadenzo
