#pragma once
// The checks a ringtone's name must pass before anything is written: not empty, the
// whole path (folder, separator, name, extension) under 255 characters, the file's
// name within the host's 255 bytes, and none of the characters * + / : < > ? \ in it.
#include "base/wide_string.h"

namespace cadenzo {

enum class NameProblem { none, empty, too_long, bad_character };

NameProblem check_ringtone_name(WStringView name, WStringView folder, WStringView extension);

}  // namespace cadenzo
