#pragma once
// What a device makes of a skin: the version check, the scale, the work area, the
// form each family of forms resolves to, the bitmaps that are missing, and the
// references and required controls that are (skin_references.h).
#include <string>
#include <vector>

#include "platform/system/device_profile.h"
#include "tools/skinc/skin_references.h"

namespace cadenzo::skinc {

struct CheckRequest {
  std::string skin_path;  // host path
  platform::DeviceProfile device;
  std::u16string version_tag = u"Cadenzo_1.1";
  std::vector<Requirement> required;  // what the program's code looks up (--require)
};

// Writes the report to `out`; returns 0 when everything fits, 1 when something does
// not, 2 when the file is not a valid skin.
int check_skin(const CheckRequest& request, std::string& out);

}  // namespace cadenzo::skinc
