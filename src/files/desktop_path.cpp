/*
 * Rewrites a device path in the form the desktop shows. The home folder from $HOME becomes "~",
 * and every backslash becomes "/".
 */
#include "files/desktop_path.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/host_path.h"

namespace cadenzo::files {

WString desktop_path(WStringView device_path) {
  std::string host = to_host_path(device_path);
  const char* home = std::getenv("HOME");
  std::string prefix = home ? home : "";
  while (prefix.size() > 1 && prefix.back() == '/') prefix.pop_back();
  // The boundary test keeps "/home/u" from matching "/home/u2/x": only the exact home or a path
  // continuing with "/" qualifies.
  if (prefix.size() > 1 && host.compare(0, prefix.size(), prefix) == 0 &&
      (host.size() == prefix.size() || host[prefix.size()] == '/')) {
    host = "~" + host.substr(prefix.size());
  }
  WString shown = from_host_path(host);
  for (char16_t& c : shown) {
    if (c == u'\\') c = u'/';
  }
  return shown;
}

}  // namespace cadenzo::files
