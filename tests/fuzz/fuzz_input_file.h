#pragma once
// For targets whose parser reads files: the input written to one file per process.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace cadenzo::fuzzing {

// Writes the input over this process's file and returns its host path.
inline const std::string& input_file(const std::uint8_t* data, std::size_t size, const char* extension) {
  static const std::string path = "/tmp/cadenzo-fuzz-" + std::to_string(getpid()) + extension;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  return path;
}

}  // namespace cadenzo::fuzzing
