// The registry's text file: whatever a person or a crash left there is read, and what
// is read writes back to the same values.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registry/registry_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cadenzo::platform;
  const auto file = parse_registry_file(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto& keys = file.keys;
  const auto again = parse_registry_file(format_registry_file(file)).keys;
  if (again.size() != keys.size()) std::abort();
  for (size_t i = 0; i < keys.size(); ++i) {
    if (again[i].values.size() != keys[i].values.size()) std::abort();
    for (size_t v = 0; v < keys[i].values.size(); ++v) {
      if (again[i].values[v].second.data != keys[i].values[v].second.data) std::abort();
    }
  }
  return 0;
}
