#pragma once
// The program's two skins: where they are, the version tag they must carry, and what
// the user is told when one cannot be used.
#include <string_view>

#include "base/wide_string.h"

namespace cadenzo {

inline constexpr WStringView default_skin_path = u"%app_path%/skins/default/default.skin";
inline constexpr WStringView dialog_skin_path = u"%app_path%/skins/settings/dialogs.skin";
inline constexpr WStringView skin_version = u"Cadenzo_1.1";
// Start-up says it before any language is loaded, so in English; later a language's
// "Skin_failed_to_load" says it.
inline constexpr WStringView skin_failure_text = u"The skin could not be loaded:";

// The box's text for a skin that cannot be used: the headline, the file as the desktop
// shows it, and why, in the skin check's words ("not a valid skin: wrong magic").
WString skin_failure_message(WStringView headline, WStringView skin_path, std::string_view reason);

}  // namespace cadenzo
