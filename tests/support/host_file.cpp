/*
 * Reads a whole file in binary mode into a string through a stream iterator, so its bytes pass
 * unchanged.
 */
#include "support/host_file.h"

#include <fstream>
#include <iterator>

namespace cadenzo::testing_support {

std::string read_host_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace cadenzo::testing_support
