#include "base/host_path.h"

#include "base/path_macros.h"
#include "platform/system/utf.h"

namespace cadenzo {

std::string to_host_path(WStringView device_path) {
  WString path = expand_path(device_path);
  for (auto& c : path) {
    if (c == u'\\') c = u'/';
  }
  return platform::utf16_to_utf8(path);
}

WString from_host_path(std::string_view host_path) {
  WString path = platform::utf8_to_utf16(host_path);
  for (auto& c : path) {
    if (c == u'/') c = u'\\';
  }
  return path;
}

}  // namespace cadenzo
