#pragma once
// Making a file the phone's ring tone. The desktop has no shell sound function, so
// the setting is written where the phone keeps it: the string "Sound" under
// "HKEY_CURRENT_USER\ControlPanel\Sounds\RingTone0". Nothing is reported to the user;
// the log tells what happened.
#include "base/wide_string.h"

namespace cadenzo {

inline constexpr WStringView ringtone_registry_key = u"HKEY_CURRENT_USER\\ControlPanel\\Sounds\\RingTone0";
inline constexpr WStringView ringtone_registry_value = u"Sound";

void assign_ringtone(WStringView path);

}  // namespace cadenzo
