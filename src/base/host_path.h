#pragma once
// The one place where a device path becomes a host path: macros expanded, "\" turned
// into "/", UTF-16 into UTF-8. The device root "\" is the host root "/". Bytes of a
// host name that are not UTF-8 come across as U+DC80..U+DCFF and go back as the same
// bytes, and a "\" in a host name comes across as U+DC5C, so every file on the disk can
// be named, opened and written.
#include <string>

#include "base/wide_string.h"

namespace cadenzo {

std::string to_host_path(WStringView device_path);
// The way back, for names the host gives us ("/home/a/x.mp3" -> "\home\a\x.mp3").
WString from_host_path(std::string_view host_path);
// A path the desktop hands over (a command-line argument, a dropped file) as an
// absolute device path: relative to the working folder, "." and ".." resolved by
// name, no trailing separator. Links are kept as they are named.
WString absolute_device_path(std::string_view host_path);

// What one file name may take on the host: 255 bytes, however many characters that is.
inline constexpr std::size_t host_name_limit = 255;
// The bytes a single name (no separators) takes on the host.
std::size_t host_name_bytes(WStringView name);
// The longest beginning of `name` that takes at most `bytes` on the host, cut between
// whole characters.
WString fit_host_name(WStringView name, std::size_t bytes);

}  // namespace cadenzo
