#pragma once
// The checks a ringtone's name must pass before anything is written: not empty, the
// whole path (folder, separator, name, ".mp3") under 255 characters, and none of
// the characters * + / : < > ? \ in it.
#include "base/wide_string.h"

namespace cadenzo {

enum class NameProblem { none, empty, too_long, bad_character };

NameProblem check_ringtone_name(WStringView name, WStringView folder);

}  // namespace cadenzo
