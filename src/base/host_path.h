#pragma once
// The one place where a device path becomes a host path: macros expanded, "\" turned
// into "/", UTF-16 into UTF-8. The device root "\" is the host root "/".
#include <string>

#include "base/wide_string.h"

namespace cadenzo {

std::string to_host_path(WStringView device_path);
// The way back, for names the host gives us ("/home/a/x.mp3" -> "\home\a\x.mp3").
WString from_host_path(std::string_view host_path);

}  // namespace cadenzo
