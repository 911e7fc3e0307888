#pragma once
// Files in the test's private world.
#include <string>

#include "base/wide_string.h"

namespace cadenzo::testing_support {

// A device path for `name` in the test's private folder.
WString test_file(const std::string& name);
// The bytes of a file given by device path; empty when it cannot be read.
std::string file_bytes(WStringView device_path);
// Text as a script step writes it: in double quotes, with quotes and backslashes escaped.
std::string quoted(const std::string& text);

}  // namespace cadenzo::testing_support
