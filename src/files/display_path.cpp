/*
 * Builds the user-facing form of a device path. It expands and strips the path, turns separators
 * into "/", makes it absolute, and shortens the home folder to "~". readable() then renders
 * escaped host bytes. display_name takes the last part of that result.
 */
#include "files/display_path.h"

#include "base/host_path.h"
#include "files/path_text.h"
#include "platform/system/host_folders.h"
#include "platform/system/utf.h"

namespace cadenzo::files {

namespace {

// The escapes of host bytes (see host_path.h) as the user reads them.
WString readable(WStringView text) {
  WString out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    // A surrogate counts as paired when a high one is followed by a low one, and each half is
    // judged against its neighbour.
    const bool after_high = i > 0 && platform::is_high_surrogate(text[i - 1]);
    const bool before_low =
        platform::is_high_surrogate(c) && i + 1 < text.size() && platform::is_low_surrogate(text[i + 1]);
    // An unpaired 0xDC5C is the escape for a "\\" byte inside a host name, and is shown as that
    // backslash.
    if (c == 0xDC5C && !after_high) {
      out.push_back(u'\\');
    } else if (platform::is_surrogate(c) && !after_high && !before_low) {
      out.push_back(u'\uFFFD');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

WString slashed(WStringView path) {
  WString out(path);
  for (auto& c : out) {
    if (c == u'\\') c = u'/';
  }
  return out;
}

}  // namespace

WString display_path(WStringView device_path) {
  WString path = slashed(strip_separator(expand(device_path)));
  // Makes the path absolute; an empty path becomes "/".
  if (path.empty() || path.front() != u'/') path.insert(0, u"/");
  const WString home = slashed(strip_separator(from_host_path(platform::home_folder().string())));
  // A home of "/" is never shortened, since that would turn every path into "~".
  if (home.size() > 1) {
    if (path == home) return u"~";
    // path[home.size()] is in range because a path equal to home has already returned. For
    // example, "/home/u/Music" becomes "~/Music".
    if (path.starts_with(home) && path[home.size()] == u'/') path = u"~" + path.substr(home.size());
  }
  return readable(path);
}

WString display_name(WStringView device_path) {
  const WString path = display_path(device_path);
  if (path == u"/" || path == u"~") return path;
  // Every result of display_path other than "~" holds a "/", so rfind always finds one.
  return path.substr(path.rfind(u'/') + 1);
}

}  // namespace cadenzo::files
