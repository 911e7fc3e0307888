#pragma once
// The bytes of a file named by host path, for tests that check what was written.
#include <filesystem>
#include <string>

namespace cadenzo::testing_support {

// The whole file; empty when it cannot be read.
std::string read_host_file(const std::filesystem::path& path);

}  // namespace cadenzo::testing_support
