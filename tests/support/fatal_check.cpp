/*
 * Test helpers for the program's log. enable_log sets a registry value that turns logging on.
 * newest_log_text reads the most recently written file in the state folder as UTF-16 and returns
 * it as UTF-8.
 */
#include "support/fatal_check.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/registry_access.h"
#include "platform/system/host_folders.h"
#include "platform/system/utf.h"

namespace cadenzo::testing_support {

void enable_log() { reg_write_dword(program_registry_key, u"Log", 1); }

std::string newest_log_text() {
  std::vector<std::filesystem::path> files;
  std::error_code ignored;
  // A folder that cannot be read is ignored: the list stays empty and the result is an empty
  // string.
  for (const auto& entry : std::filesystem::directory_iterator(platform::state_folder(), ignored)) {
    files.push_back(entry.path());
  }
  if (files.empty()) return {};
  // Names end in the milliseconds since 1970: the newest has the largest.
  const auto newest = *std::max_element(files.begin(), files.end(), [](const auto& a, const auto& b) {
    return std::filesystem::last_write_time(a) < std::filesystem::last_write_time(b);
  });
  std::ifstream in(newest, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  // The first two bytes are skipped and the rest are read as UTF-16 code units. An odd trailing
  // byte is dropped by the division.
  if (bytes.size() < 2) return {};
  return platform::utf16_to_utf8(
      std::u16string(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2));
}

}  // namespace cadenzo::testing_support
