#pragma once
// The checks a ringtone's name must pass before anything is written: not empty, fitting
// the folder with the format's extension (conversion::target_name_fits, the rule the
// proposed name is cut by), and none of the characters * + / : < > ? \ in it.
#include "base/wide_string.h"

namespace cadenzo {

enum class NameProblem { none, empty, too_long, bad_character };

NameProblem check_ringtone_name(WStringView name, WStringView folder, WStringView extension);

}  // namespace cadenzo
