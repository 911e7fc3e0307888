/*
 * Gives tests UTF-16 paths under CADENZO_TEST_ROOT, the bytes of a device path's file read through
 * its host path, and text quoted for scripts.
 */
#include "support/test_files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "base/host_path.h"
#include "platform/system/utf.h"
#include "support/host_file.h"

namespace cadenzo::testing_support {

WString test_file(const std::string& name) {
  return platform::utf8_to_utf16(std::string(std::getenv("CADENZO_TEST_ROOT")) + "/" + name);
}

std::string file_bytes(WStringView device_path) { return read_host_file(to_host_path(device_path)); }

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // For example a"b\c becomes "a\"b\\c" once the outer quotes are added.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace cadenzo::testing_support
