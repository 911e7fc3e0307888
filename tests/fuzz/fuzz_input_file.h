#pragma once
// For targets whose parser reads files: the input written to one file per process,
// removed when the process ends.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace cadenzo::fuzzing {

class InputFile {
 public:
  explicit InputFile(const char* extension)
      : path_((std::filesystem::temp_directory_path() / ("cadenzo-fuzz-" + std::to_string(getpid()) + extension))
                  .string()) {}
  ~InputFile() { std::remove(path_.c_str()); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Writes the input over this process's file and returns its host path.
inline const std::string& input_file(const std::uint8_t* data, std::size_t size, const char* extension) {
  static const InputFile file(extension);
  if (FILE* f = std::fopen(file.path().c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);  // an empty input may come as a null pointer
    std::fclose(f);
  }
  return file.path();
}

}  // namespace cadenzo::fuzzing
