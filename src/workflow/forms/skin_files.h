#pragma once
// The program's two skins: where they are, the version tag they must carry, and what
// the user is told when one cannot be used.
#include "base/wide_string.h"

namespace cadenzo {

inline constexpr WStringView default_skin_path = u"%app_path%/skins/default/default.skin";
inline constexpr WStringView dialog_skin_path = u"%app_path%/skins/settings/dialogs.skin";
inline constexpr WStringView skin_version = u"Cadenzo_1.1";
inline constexpr WStringView skin_failure_text = u"Skin failed to load, because memory is low";

}  // namespace cadenzo
