#include "base/capabilities.h"

#include "base/log.h"
#include "platform/system/device_profile.h"

namespace cadenzo {

bool static_capability_is_smartphone() {
  static const bool smartphone = [] {
    // The platform type text, as the system-parameters query would give it (200 units at most).
    const WString type = platform::device_profile().platform_type.substr(0, 199);
    get_log() << "static_capability_is_smartphone=" << type << "\n";
    return to_lower(type) == u"smartphone";
  }();
  return smartphone;
}

bool static_capability_has_soft_keys() {
  static const bool soft_keys = static_capability_is_smartphone() || platform::device_profile().os_major_version > 4;
  return soft_keys;
}

}  // namespace cadenzo
